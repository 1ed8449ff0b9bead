/*
 * Checks text_files::open_filename. It names a file after a dataset number as a four-digit
 * zero-padded stem plus an extension, stores that name in its out parameter, and opens the file on
 * the given unit. A missing file is created empty, and an existing one is opened at its start
 * without being changed. Numbers outside 0 to 9999 end the run with status 8 and leave the unit
 * unopened.
 */
#include "text_files/open_filename.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/failure.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using test_support::crlf;

class OpenFilenameTest : public ::testing::Test {
protected:
    test_support::ScratchFolder folder;
    test_support::InFolder in_folder{folder};
};

TEST_F(OpenFilenameTest, NamesTheFileByFourDigitStemAndCreatesIt) {
    const struct {
        std::int32_t number;
        const char* ext;
        const char* name;
    } cases[] = {
        {1, "vkf", "0001.vkf"},   {9, "vkf", "0009.vkf"},   {10, "vkf", "0010.vkf"}, {99, "vkf", "0099.vkf"},
        {100, "vkf", "0100.vkf"}, {999, "vkf", "0999.vkf"}, {1000, "vkf", "1000.vkf"}, {9999, "vkf", "9999.vkf"},
        {42, "rec", "0042.rec"},  {0, "vkf", "0000.vkf"},
    };
    for (const auto& c : cases) {
        // The out parameter starts with other text, to show that the name replaces it entirely.
        std::string filename = "previous name";
        // Unit and number are the same value in each case, so each case opens a separate unit.
        text_files::open_filename(c.number, c.number, c.ext, filename);
        EXPECT_EQ(filename, c.name) << c.number;
        EXPECT_TRUE(rt::unit_is_open(c.number)) << c.number;
        EXPECT_EQ(rt::unit_file(c.number), c.name) << c.number;
        EXPECT_EQ(folder.read(c.name), "") << c.number;
    }
}

TEST_F(OpenFilenameTest, OpensAnExistingFileAtItsStart) {
    folder.write("0042.rec", crlf({"first line", "second line"}));
    std::string filename;
    text_files::open_filename(42, 42, "rec", filename);
    EXPECT_EQ(rt::next_line(42), "first line");
    // Opening reads from the start and leaves an existing file's contents as they were.
    EXPECT_EQ(folder.read("0042.rec"), crlf({"first line", "second line"}));
}

TEST_F(OpenFilenameTest, NumberWithoutFourDigitStemEndsTheRun) {
    const struct {
        std::int32_t number;
        const char* diagnostic;
    } cases[] = {
        {10000, "run-time failure: index out of bounds: dataset number 10000 outside 0 to 9999 has no file name"},
        {-1, "run-time failure: index out of bounds: dataset number -1 outside 0 to 9999 has no file name"},
    };
    for (const auto& c : cases) {
        std::string filename;
        const rt::RuntimeFailure failure =
            test_support::failure_of([&] { text_files::open_filename(7, c.number, "vkf", filename); });
        // Streaming filename shows any name that was written before the failure.
        EXPECT_EQ(static_cast<int>(failure.status), 8) << c.number << " was given the name " << filename;
        EXPECT_EQ(failure.diagnostic, c.diagnostic);
        EXPECT_EQ(failure.trace, "active routines: open_filename");
        EXPECT_FALSE(rt::unit_is_open(7)) << c.number;
    }
}

}  // namespace
