// Units: line reads with CR LF and LF, rewind and step back, open-or-create
// without emptying, replacement at the first write, failing opens and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using test_support::crlf;
using test_support::failure_of;
using test_support::InFolder;
using test_support::lf;
using test_support::ScratchFolder;

constexpr int unit = 10003;

// Every line of `unit` up to the end of its file.
std::vector<std::string> all_lines() {
    std::vector<std::string> lines;
    std::string_view line;
    while (rt::read_line(unit, line) == rt::ReadStatus::line) lines.emplace_back(line);
    return lines;
}

class Units : public ::testing::Test {
protected:
    ScratchFolder folder_;
    InFolder in_folder_{folder_};
};

TEST_F(Units, LineEnds) {
    const struct {
        const char* label;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"last line without line end", "a\r\nend_table", {"a", "end_table"}},
        {"lone CR kept inside a line", "c\rd\r\n", {"c\rd"}},
        {"lone CR before the end of the file", "x\r", {"x\r"}},
        {"empty lines count, also the last", "\r\n\n\r\n", {"", "", ""}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        folder_.write("lines.txt", c.content);
        rt::open_unit(unit, "lines.txt");
        EXPECT_EQ(all_lines(), c.lines) << c.label;
        std::string_view line;
        EXPECT_EQ(rt::read_line(unit, line), rt::ReadStatus::end_of_file) << c.label << ": end stays the end";
        rt::close_unit(unit);
    }
}

TEST_F(Units, RewindAndStepBack) {
    folder_.write("lines.txt", crlf({"one", "two", "three"}));
    rt::open_unit(unit, "lines.txt");
    rt::backspace_unit(unit);  // at the start already: nothing moves
    EXPECT_EQ(rt::next_line(unit), "one");
    EXPECT_EQ(rt::next_line(unit), "two");
    rt::backspace_unit(unit);
    EXPECT_EQ(rt::last_line_number(unit), 1);
    EXPECT_EQ(rt::next_line(unit), "two");
    EXPECT_EQ(rt::next_line(unit), "three");
    EXPECT_EQ(rt::last_line_number(unit), 3);
    rt::rewind_unit(unit);
    EXPECT_EQ(rt::last_line_number(unit), 0);
    EXPECT_EQ(rt::next_line(unit), "one");
}

TEST_F(Units, EndOfFileDiagnostic) {
    folder_.write("lines.txt", "");
    rt::open_unit(unit, "lines.txt");
    const rt::RuntimeFailure failure = failure_of([] { rt::next_line(unit); });
    EXPECT_EQ(failure.status, rt::ExitStatus::end_of_file);
    EXPECT_EQ(failure.diagnostic,
              "run-time failure: end of file: no more lines to read, unit 10003, file \"lines.txt\"");
}

TEST_F(Units, OpeningCreatesAMissingFileAndEmptiesNone) {
    folder_.write("kept.txt", crlf({"earlier content"}));
    rt::open_unit(unit, "kept.txt");
    rt::open_unit(unit + 1, "created.txt");
    EXPECT_TRUE(folder_.exists("created.txt")) << "created at the opening";
    EXPECT_EQ(rt::next_line(unit), "earlier content");
    rt::close_unit(unit);
    rt::close_unit(unit + 1);
    EXPECT_EQ(folder_.read("kept.txt"), crlf({"earlier content"}));
    EXPECT_EQ(folder_.read("created.txt"), "");
}

TEST_F(Units, FirstWriteReplacesTheContent) {
    folder_.write("out.txt", crlf({"a much longer earlier line", "and a second one"}));
    rt::open_unit(unit, "out.txt");
    rt::open_unit(unit + 1, "new.txt");
    rt::write_record(unit, "new");
    rt::write_record(unit, "");
    rt::write_record(unit + 1, " x");
    rt::close_unit(unit);
    rt::close_unit(unit + 1);
    EXPECT_EQ(folder_.read("out.txt"), crlf({"new", ""}));
    EXPECT_EQ(folder_.read("new.txt"), crlf({" x"}));
}

// What a unit reads after it was written is what was written, from the
// start; and a read before the first write does not survive it.
TEST_F(Units, ReadingAfterWritingReadsWhatWasWritten) {
    rt::open_unit(unit, "new.txt");
    rt::write_record(unit, "abc");
    rt::rewind_unit(unit);
    EXPECT_EQ(all_lines(), std::vector<std::string>{"abc"});

    folder_.write("old.txt", crlf({"one", "two"}));
    rt::open_unit(unit, "old.txt");
    EXPECT_EQ(rt::next_line(unit), "one");
    rt::write_record(unit, "X");
    rt::rewind_unit(unit);
    EXPECT_EQ(all_lines(), std::vector<std::string>{"X"});
    rt::close_unit(unit);
    EXPECT_EQ(folder_.read("old.txt"), crlf({"X"}));
}

// A file that may be read but not written opens for reading; its first
// write fails with the reason the system gave for not writing it. An
// immutable file refuses even the super-user.
TEST_F(Units, UnwritableFileFailsAtItsFirstWriteWithTheReason) {
    for (const char* content : {"", "earlier content\r\n"}) {
        folder_.write("locked.txt", content);
        const std::string path = (folder_.path() / "locked.txt").string();
        if (std::system(("chattr +i '" + path + "' 2> /dev/null").c_str()) != 0) {
            GTEST_SKIP() << "no immutable files here";
        }
        rt::open_unit(unit, "locked.txt");
        std::string_view line;
        EXPECT_EQ(rt::read_line(unit, line), *content != '\0' ? rt::ReadStatus::line : rt::ReadStatus::end_of_file)
            << "readable";
        const rt::RuntimeFailure failure = failure_of([] { rt::write_record(unit, "new"); });
        rt::close_all_units();
        std::system(("chattr -i '" + path + "'").c_str());
        EXPECT_EQ(failure.diagnostic, "run-time failure: write failure: cannot write the file (" +
                                          std::string(std::strerror(EPERM)) + "), unit 10003, file \"locked.txt\"");
        EXPECT_EQ(folder_.read("locked.txt"), content);
    }
}

// A search that meets the end of the file leaves the unit as reading every
// line would: at the end, the last line read last.
TEST_F(Units, SearchToTheEndLeavesTheLastLineReadLast) {
    for (const char* text : {"one\ntwo\nthree\n", "one\r\ntwo\r\nthree"}) {
        folder_.write("searched.txt", text);
        rt::open_unit(unit, "searched.txt");
        std::string_view line;
        EXPECT_EQ(rt::read_to_line_holding(unit, "zzz", 120, line), rt::ReadStatus::end_of_file) << text;
        EXPECT_EQ(rt::last_line_number(unit), 3) << text;
        rt::backspace_unit(unit);
        EXPECT_EQ(rt::next_line(unit), "three") << text;
        EXPECT_EQ(rt::last_line_number(unit), 3) << text;
        rt::close_unit(unit);
    }
}

// Line ends are counted eight bytes at a time: every LF counts, at any place
// in a word and in the bytes after the last whole word, and no other byte
// does, also one that differs from LF only in its top bit. The count goes on
// past the 32-bit range.
TEST(LineCount, EveryLineEndCountsPastThe32BitRange) {
    std::string mixed;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4099; ++i) {
        state = state * 1103515245u + 12345u;
        const char bytes[] = {'\n', '\n', '\r', 'x', '\x8A', '\x0B', '\x09', '\0', '\xFF', '\x0A'};
        mixed += bytes[(state >> 16) % sizeof bytes];
    }
    const auto line_ends = [](std::string_view text) {
        return static_cast<rt::LineNumber>(std::count(text.begin(), text.end(), '\n'));
    };
    constexpr rt::LineNumber largest_32_bit = 2147483647;
    const struct {
        const char* label;
        rt::LineNumber from;
        std::string text;
    } cases[] = {
        {"none", 0, ""},
        {"no line end", 0, "no line end"},
        {"only line ends", 0, std::string(17, '\n')},
        {"LF in the last byte of a word", 0, "1234567\n1234567\n"},
        {"LF in the first byte after whole words", 0, "12345678\n"},
        {"bytes near LF", 0, "\x8A\x0B\x09\x8A\x0B\x09\x8A\x0B\x8A"},
        {"mixed bytes", 0, mixed},
        {"mixed bytes from inside a word", 0, mixed.substr(3, 4001)},
        {"across the 32-bit range", largest_32_bit - 1, mixed},
        {"far past the 32-bit range", 3 * largest_32_bit, mixed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::line_number_after(c.from, c.text), c.from + line_ends(c.text)) << c.label;
    }
    EXPECT_GT(rt::line_number_after(largest_32_bit - 1, mixed), largest_32_bit) << "the mixed bytes hold line ends";
}

TEST_F(Units, FailingOpenNamesUnitAndFile) {
    std::filesystem::create_directory(folder_.path() / "a_folder");
    const struct {
        const char* label;
        const char* file;
    } cases[] = {{"inside a missing folder", "missing/source.vkf"}, {"a folder", "a_folder"}};
    for (const auto& c : cases) {
        const rt::RuntimeFailure failure = failure_of([&] { rt::open_unit(unit, c.file); });
        EXPECT_EQ(failure.status, rt::ExitStatus::open_failure) << c.label;
        EXPECT_TRUE(failure.diagnostic.starts_with("run-time failure: open failure: cannot open or create the file ("))
            << failure.diagnostic;
        EXPECT_TRUE(failure.diagnostic.ends_with("), unit 10003, file \"" + std::string(c.file) + "\""))
            << failure.diagnostic;
        EXPECT_FALSE(rt::unit_is_open(unit)) << c.label;
    }
    EXPECT_FALSE(folder_.exists("missing"));
}

// /dev/full takes the opening and the buffered write; the data is lost at
// the flush, which must not pass for success.
TEST_F(Units, WriteFailureIsNeverSuccess) {
    std::filesystem::create_symlink("/dev/full", folder_.path() / "full.txt");

    rt::open_unit(unit, "full.txt");
    rt::write_record(unit, "buffered");
    const rt::RuntimeFailure at_close = failure_of([] { rt::close_unit(unit); });
    EXPECT_EQ(at_close.status, rt::ExitStatus::write_failure);
    EXPECT_TRUE(at_close.diagnostic.ends_with(", unit 10003, file \"full.txt\"")) << at_close.diagnostic;
    EXPECT_FALSE(rt::unit_is_open(unit));

    rt::open_unit(unit, "full.txt");
    const rt::RuntimeFailure at_write = failure_of([] { rt::write_record(unit, std::string(100000, 'x')); });
    EXPECT_EQ(at_write.status, rt::ExitStatus::write_failure);

    rt::open_unit(unit + 1, "full.txt");
    rt::write_record(unit + 1, "buffered");
    const std::string closing = rt::close_all_units();
    EXPECT_TRUE(closing.starts_with("run-time failure: write failure: ")) << closing;
    EXPECT_FALSE(rt::unit_is_open(unit + 1));
}

// A program whose output file cannot be written ends with the write-failure
// status, even when everything else went well.
TEST(UnitsRun, WriteFailureEndsWithItsStatus) {
    ScratchFolder folder;
    folder.copy_from(test_support::fixture_input("source_table_complete"));
    folder.write("nr_of_datasets.txt", crlf({"number of datasets", "2"}));
    std::filesystem::create_symlink("/dev/full", folder.path() / "source_output.txt");
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 6);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("run-time failure: write failure: ")) << result.err;
    EXPECT_NE(result.err.find(", unit 10003, file \"source_output.txt\"\n"), std::string::npos) << result.err;
}

}  // namespace
