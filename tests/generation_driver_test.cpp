// The first steps of generate_datasets end to end: the four fixed files are
// opened in order and N is read and checked before anything else is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

using test_support::crlf;
using test_support::lf;
using test_support::ScratchFolder;

// The contents written to source_output.txt before each rejected run. Each case reads them back to
// show that opening that file leaves an earlier listing in place rather than truncating it.
constexpr const char* earlier_output = "an earlier run's listing\r\n";

// Each rejected N (1, 0, -1, 10000) must end the run with status 1, an empty standard output and
// the one rejection line on standard error. The next test shows that 2 and 9999 are accepted.
TEST(GenerationDriverRun, UnacceptableNumberOfDatasetsStopsFirst) {
    const struct {
        const char* label;
        std::string nr;
        // The sentinel "(missing)" means the test writes no source.vkf. The expectation on that
        // file is then "", because the run creates it empty when it opens it.
        std::string vkf;  // "(missing)" for no file
    } cases[] = {
        {"N = 1", crlf({"datasets", "1"}), "(missing)"},
        {"N = 0", crlf({"datasets", "0"}), "(missing)"},
        {"negative N", crlf({"datasets", "-1"}), "(missing)"},
        {"N = 10000", crlf({"datasets", "10000"}), "(missing)"},
        {"bad N together with a bad source.vkf", crlf({"datasets", "1"}), crlf({"not a table file", "end"})},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("nr_of_datasets.txt", c.nr);
        folder.write("source_output.txt", earlier_output);
        // The last case pairs a rejected N with a source.vkf that is not a table file. The same
        // rejection message still appears, so N is checked before anything in source.vkf is read.
        if (c.vkf != "(missing)") folder.write("source.vkf", c.vkf);
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, 1) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err, "Unacceptable number of datasets\n") << c.label;
        EXPECT_EQ(folder.read("source_output.txt"), earlier_output) << c.label << ": left as it was";
        EXPECT_EQ(folder.read("source.vkf"), c.vkf == "(missing)" ? "" : c.vkf) << c.label;
        // The test never writes source.rec, yet it exists afterwards. That shows all four files
        // are opened before N is checked, even when N is rejected.
        EXPECT_EQ(folder.read("source.rec"), "") << c.label << ": created empty";
        EXPECT_EQ(folder.read("nr_of_datasets.txt"), c.nr) << c.label;
    }
}

// An accepted N is the number of datasets written: dataset N is there and
// dataset N + 1 is not.
TEST(GenerationDriverRun, AcceptedNumbersOfDatasets) {
    const struct {
        const char* label;
        std::string nr;
        int n;
    } cases[] = {
        {"N = 2", crlf({"datasets", "2"}), 2},
        {"N = 9999", crlf({"datasets", "9999"}), 9999},
        {"line 2 empty, N on line 3", crlf({"datasets", "", "50"}), 50},
        {"a word behind N", crlf({"datasets", "100 words"}), 100},
        {"sign, comma and more values", crlf({"1", "  +7 , 8", "junk"}), 7},
        {"LF and no line end", "1\n2", 2},
    };
    // Gives the name under which dataset k is expected. For example, k = 2 gives 0002.vkf,
    // following the four-digit naming that open_filename_test checks.
    const auto dataset_file = [](int k) { return test_support::stem(k) + ".vkf"; };
    for (const auto& c : cases) {
        ScratchFolder folder;
        // The three example inputs are copied in so that generation can run to completion. Only
        // nr_of_datasets.txt differs from case to case.
        for (const char* input : {"source.vkf", "source.rec", "prescribed_seed.txt"}) {
            folder.write(input, test_support::read_file(test_support::examples_dir() / input));
        }
        folder.write("nr_of_datasets.txt", c.nr);
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, 0) << c.label << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_TRUE(folder.exists(dataset_file(c.n))) << c.label;
        // For N = 9999 the absence check is skipped, because dataset 10000 has no four-digit file
        // name and open_filename rejects it.
        if (c.n < 9999) {
            EXPECT_FALSE(folder.exists(dataset_file(c.n + 1))) << c.label;
        }
    }
}

TEST(GenerationDriverRun, UnreadableNumberOfDatasets) {
    // A missing, empty or one-line nr_of_datasets.txt runs out of lines before N is found. That
    // failure ends with status 2 and names unit 10004 and the file. An unreadable value ends with
    // status 3 instead.
    const std::string end_of_file = lf({"run-time failure: end of file: no more lines to read, unit 10004, file "
                                        "\"nr_of_datasets.txt\"",
                                        "active routines: generate_datasets"});
    const struct {
        const char* label;
        std::string nr;  // "(missing)" for no file
        int status;
        std::string err;
    } cases[] = {
        {"missing", "(missing)", 2, end_of_file},
        {"empty", "", 2, end_of_file},
        {"N on line 1 only", crlf({"100"}), 2, end_of_file},
        {"only blank lines behind line 1", crlf({"100", "", "  "}), 2, end_of_file},
        {"a word for N", crlf({"datasets", "many"}), 3,
         lf({"run-time failure: unreadable input: \"many\" where an integer is expected (line 2), unit 10004, file "
             "\"nr_of_datasets.txt\"",
             "active routines: generate_datasets"})},
        {"beyond 32 bits", crlf({"datasets", "4294967298"}), 3,
         lf({"run-time failure: unreadable input: \"4294967298\" where an integer is expected (line 2), unit 10004, "
             "file \"nr_of_datasets.txt\"",
             "active routines: generate_datasets"})},
        {"a real for N", crlf({"datasets", "", "2.0"}), 3,
         lf({"run-time failure: unreadable input: \"2.0\" where an integer is expected (line 3), unit 10004, file "
             "\"nr_of_datasets.txt\"",
             "active routines: generate_datasets"})},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        if (c.nr != "(missing)") folder.write("nr_of_datasets.txt", c.nr);
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err, c.err) << c.label;
        // Even when reading N fails, all four files exist afterwards. A missing nr_of_datasets.txt
        // is therefore created by opening it, and the opens come before the read.
        for (const char* file : {"source.vkf", "source.rec", "nr_of_datasets.txt", "source_output.txt"}) {
            EXPECT_TRUE(folder.exists(file)) << c.label << ": " << file << " opened";
        }
    }
}

// The files opened before the one that fails stay; the later ones are never opened.
TEST(GenerationDriverRun, FailingOpenNamesUnitAndFile) {
    ScratchFolder folder;
    // A directory named source.rec makes the open of unit 10002 fail with status 5. source.vkf,
    // opened before it, exists empty. nr_of_datasets.txt and source_output.txt are never created.
    std::filesystem::create_directory(folder.path() / "source.rec");
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("run-time failure: open failure: cannot open or create the file ("))
        << result.err;
    EXPECT_TRUE(result.err.ends_with(
        "), unit 10002, file \"source.rec\"\nactive routines: generate_datasets > open_unit\n"))
        << result.err;
    EXPECT_EQ(folder.read("source.vkf"), "");
    EXPECT_FALSE(folder.exists("nr_of_datasets.txt"));
    EXPECT_FALSE(folder.exists("source_output.txt"));
}

// N is read from the first value behind line 1 and nothing behind its line:
// three datasets, and a successful run is silent.
TEST(GenerationDriverRun, CompleteRunWritesNDatasets) {
    ScratchFolder folder;
    folder.copy_from(test_support::fixture_input("source_table_complete"));
    folder.write("nr_of_datasets.txt", crlf({"7", "", " 3 datasets wanted", "4"}));
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(folder.exists("0003.vkf"));
    EXPECT_FALSE(folder.exists("0004.vkf"));
    EXPECT_FALSE(folder.exists("0007.vkf"));
}

}  // namespace
