// Line count and identifier search: the two match tests, the 120-column
// buffer, the console lines of a failed search and the line-count limit.
#include <gtest/gtest.h>

#include <string>

#include "runtime/failure.h"
#include "runtime/units.h"
#include "tests/test_support.h"
#include "text_files/identifier_search.h"

namespace {

using test_support::crlf;
using test_support::InFolder;
using test_support::not_found_lines;
using test_support::ScratchFolder;
using test_support::Stop;
using test_support::stop_of;
using text_files::find_text_string_anywhere;
using text_files::length_file;
using text_files::line_number_of_string;

// The unit that the fixture's open uses when no other unit is given.
constexpr int unit = 10001;

// Each test gets its own scratch folder. in_folder_ is declared after folder_, so it is
// constructed from a folder that already exists.
class IdentifierSearch : public ::testing::Test {
protected:
    // The file name carries the unit number, so files opened on different units in one test do not
    // overwrite each other.
    void open(const std::string& content, int on_unit = unit) {
        folder_.write("file" + std::to_string(on_unit) + ".txt", content);
        rt::open_unit(on_unit, "file" + std::to_string(on_unit) + ".txt");
    }

    ScratchFolder folder_;
    InFolder in_folder_{folder_};
};

// Builds a line of exactly `length` characters with `text` starting at 1-based `column`, 'x'
// before it and 'y' after it. For example, at(112, "NumRepSet", 150) gives 111 x's, NumRepSet in
// columns 112 to 120, then y's up to column 150. A column of 0 would underflow column - 1.
std::string at(std::size_t column, std::string_view text, std::size_t length) {
    std::string line(column - 1, 'x');
    line += text;
    line.resize(length, 'y');
    return line;
}

// Each line stands as line 2 of a file behind a line that matches nothing;
// 0 means that the search does not find the identifier.
TEST_F(IdentifierSearch, MatchTests) {
    // The identifier "95%" followed by one blank, length 4. It shows that line_number_of_string
    // needs the blank present, or supplied by filling a short line, while
    // find_text_string_anywhere drops trailing blanks before matching.
    const std::string padded_95 = "95% ";
    const struct {
        const char* label;
        std::string line;
        std::string identifier;
        int length;
        int by_line_number;  // line found by line_number_of_string
        int by_anywhere;     // line found by find_text_string_anywhere
    } cases[] = {
        {"inside a line", "3  NumRepSet  (-)", "NumRepSet", 9, 2, 2},
        {"start of a longer word", "NumRepSets", "NumRepSet", 9, 2, 2},
        {"case differs", "numrepset", "NumRepSet", 9, 0, 0},
        {"only the first `length` characters count", "table Tem (C)", "table Temperature", 9, 2, 2},
        {"inner blanks one for one", "Observation            Measured", "Observation            Measured", 31, 2, 2},
        {"11 inner blanks", "Observation           Measured", "Observation            Measured", 31, 0, 0},
        {"13 inner blanks", "Observation             Measured", "Observation            Measured", 31, 0, 0},
        {"columns 112 to 120", at(112, "NumRepSet", 150), "NumRepSet", 9, 2, 2},
        {"columns 113 to 121", at(113, "NumRepSet", 150), "NumRepSet", 9, 0, 0},
        {"trailing blank followed by letters", "95%a 95%b", padded_95, 4, 0, 2},
        {"trailing blank beyond column 120", at(118, "95%", 130), padded_95, 4, 0, 2},
        {"trailing blank filled up in a short line", "95%", padded_95, 4, 2, 2},
        {"empty identifier matches the first line", "anything", "NumRepSet", 0, 1, 1},
        {"negative length gives the empty identifier", "anything", "NumRepSet", -3, 1, 1},
        {"blanks only", "anything", "   ", 3, 1, 1},
        {"longer than the buffer", std::string(121, 'a'), std::string(121, 'a'), 121, 0, 0},
        {"longer than the buffer until blanks go", "aaa", "aaa" + std::string(200, ' '), 203, 0, 2},
    };
    for (const auto& c : cases) {
        // Every file is "-", the case line, then "-". So an expected 1 means the first line, 2
        // means the case line, and 0 means not found.
        open(crlf({"-", c.line, "-"}));

        int found = 0;
        const Stop by_number = stop_of([&] { found = line_number_of_string(unit, c.identifier, c.length); });
        EXPECT_EQ(found, c.by_line_number) << c.label;
        // A successful search must return without stopping. A failed one must stop with
        // text_files::not_found_message.
        EXPECT_EQ(by_number.message, c.by_line_number != 0 ? "no stop" : text_files::not_found_message) << c.label;

        std::string next = "(stopped)";
        const Stop anywhere = stop_of([&] {
            find_text_string_anywhere(unit, c.identifier, c.length);
            next = rt::next_line(unit);
        });
        const std::string expected_next = c.by_anywhere == 1 ? "-" : c.by_anywhere == 2 ? c.line : "(stopped)";
        EXPECT_EQ(next, expected_next) << c.label;
        EXPECT_EQ(anywhere.message, c.by_anywhere != 0 ? "no stop" : text_files::not_found_message) << c.label;
        // Closing here lets the next case reopen the unit on freshly written content.
        rt::close_unit(unit);
    }
}

// The identifier beyond the buffer of one line, then within it on a later
// one: the search goes on to the later line, whatever the line ends.
TEST_F(IdentifierSearch, MatchBeyondTheBufferLeavesTheSearchGoing) {
    const std::string beyond = at(113, "NumRepSet", 150);
    for (const std::string& text : {crlf({"-", beyond, "2 NumRepSet", "-"}), beyond + "\n-\n2 NumRepSet"}) {
        open(text);
        EXPECT_EQ(line_number_of_string(unit, "NumRepSet", 9), 3) << text.substr(0, 1);
        rt::close_unit(unit);
    }
    // Beyond the buffer on the last line, which has no line end: not found.
    open(crlf({"-"}) + beyond);
    const Stop last_line = stop_of([] { line_number_of_string(unit, "NumRepSet", 9); });
    EXPECT_EQ(last_line.message, text_files::not_found_message);
}

// The number of the line found, over lines of every length from empty on,
// whatever the line ends.
TEST_F(IdentifierSearch, LineNumberAfterManyLines) {
    for (const char* line_end : {"\r\n", "\n"}) {
        std::string text;
        for (int i = 1; i < 300; ++i) text += std::string(static_cast<std::size_t>(i % 19), '\n' + 1) + line_end;
        text += "95% here";
        text += line_end;
        open(text);
        EXPECT_EQ(line_number_of_string(unit, "95%", 3), 300) << (line_end[0] == '\r' ? "CR LF" : "LF");
        rt::close_unit(unit);
    }
}

TEST_F(IdentifierSearch, ConsoleLinesWhenNotFound) {
    open("");
    // An empty file gives the console lines of a failed search. These name the identifier, the
    // unit and the routine, and the search then stops with the not-found stop.
    const Stop by_number = stop_of([] { line_number_of_string(unit, "table Observations", 18); });
    EXPECT_EQ(by_number.out, not_found_lines("table Observations", 10001, "in function line_number_of_string"));
    EXPECT_EQ(by_number.message, test_support::not_found_stop);

    open(crlf({"no match"}), 7);
    // Length 5 takes "95%  ", with two trailing blanks, from "95%  x". The console shows those
    // blanks even though the match itself ignores them.
    const Stop anywhere = stop_of([] { find_text_string_anywhere(7, "95%  x", 5); });
    EXPECT_EQ(anywhere.out, not_found_lines("95%  ", 7, "in subroutine find_text_string_anywhere"))
        << "the identifier with its trailing blanks";

    // A seven-digit unit number must appear in full in the not-found lines.
    open(crlf({"a"}), 1000000);
    const Stop wide_unit = stop_of([] { find_text_string_anywhere(1000000, "b", 1); });
    EXPECT_EQ(wide_unit.out, not_found_lines("b", 1000000, "in subroutine find_text_string_anywhere"));
}

// An earlier search in another file carries nothing over.
TEST_F(IdentifierSearch, EmptyFileAfterAFindElsewhere) {
    // Finding NumRepSet on unit 7 first must not make a later search of an empty file on another
    // unit succeed.
    open(crlf({"NumRepSet"}), 7);
    EXPECT_EQ(line_number_of_string(7, "NumRepSet", 9), 1);
    find_text_string_anywhere(7, "NumRepSet", 9);
    open("");
    EXPECT_EQ(stop_of([] { line_number_of_string(unit, "NumRepSet", 9); }).message, text_files::not_found_message);
    EXPECT_EQ(stop_of([] { find_text_string_anywhere(unit, "NumRepSet", 9); }).message, text_files::not_found_message);
}

TEST_F(IdentifierSearch, SearchesStartAtTheFirstLineEveryTime) {
    open(crlf({"a", "3 NumRepSet", "4 NumRepSet", "z"}));
    find_text_string_anywhere(unit, "NumRepSet", 9);
    EXPECT_EQ(rt::next_line(unit), "3 NumRepSet") << "the matching line itself";
    EXPECT_EQ(rt::next_line(unit), "4 NumRepSet") << "then the line after it";
    EXPECT_EQ(rt::next_line(unit), "z");
    find_text_string_anywhere(unit, "NumRepSet", 9);
    EXPECT_EQ(rt::next_line(unit), "3 NumRepSet") << "the same line again";

    EXPECT_EQ(line_number_of_string(unit, "NumRepSet", 9), 2);
    EXPECT_EQ(line_number_of_string(unit, "NumRepSet", 9), 2);
    EXPECT_EQ(rt::next_line(unit), "a") << "at the start afterwards";
}

TEST_F(IdentifierSearch, LengthFile) {
    const struct {
        const char* label;
        std::string content;
        int lines;
    } cases[] = {
        {"empty", "", 0},
        {"CR LF lines", crlf({"a", "", "end_table"}), 3},
        {"last line without line end", "a\r\nend_table", 2},
        {"empty last line", crlf({"a", ""}), 2},
    };
    // One line is read first, so length_file counts from the start of the file rather than from
    // the current position. A last line without a line end counts, and so does an empty last line.
    for (const auto& c : cases) {
        open(c.content);
        std::string_view line;
        rt::read_line(unit, line);
        EXPECT_EQ(length_file(unit), c.lines) << c.label;
        // After counting, the unit stands at its start again: no line has been read yet.
        EXPECT_EQ(rt::last_line_number(unit), 0) << c.label << ": at the start afterwards";
        rt::close_unit(unit);
    }
}

TEST_F(IdentifierSearch, LengthFileLimit) {
    // 999999 LF characters make 999999 empty lines and are counted. One more line stops the run
    // with the limit message.
    open(std::string(999999, '\n'));
    EXPECT_EQ(length_file(unit), 999999);
    open(std::string(1000000, '\n'));
    EXPECT_EQ(stop_of([] { length_file(unit); }).message, "length_file > 1 000 000");
}

}  // namespace
