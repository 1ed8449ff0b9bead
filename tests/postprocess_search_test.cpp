/*
 * Tests set_pointer_before_text_string on run records written in a scratch folder and opened as
 * numbered units. After a search, the next read on that unit returns the first line containing the
 * identifier's first `length` characters. Each test enters the folder with InFolder before opening
 * units, so the relative file names resolve there. A failed search ends in a stop, which stop_of
 * captures so that its message and printed lines can be compared.
 */
#include "postprocess_datasets/set_pointer_before_text_string.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/failure.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using postprocess_datasets::set_pointer_before_text_string;
using test_support::crlf;
using test_support::InFolder;
using test_support::ScratchFolder;
using test_support::Stop;
using test_support::stop_of;

// 26 characters: 9 letters, 8 blanks, 9 letters, which is the length that full-text searches below
// pass.
constexpr const char* identifier = "Parameter        Estimated";

TEST(SetPointerBeforeTextString, NextReadsAreTheMatchingLineAndTheOneAfterIt) {
    ScratchFolder folder;
    // The identifier inside longer text comes before the exact line, so the search takes the first
    // line containing it.
    folder.write("0001.rec", crlf({"first", "xx Parameter        Estimated 95%", "below it",
                                   "Parameter        Estimated", "last"}));
    InFolder in(folder);
    rt::open_unit(1, "0001.rec");

    set_pointer_before_text_string(1, identifier, 26);
    EXPECT_EQ(rt::next_line(1), "xx Parameter        Estimated 95%");
    EXPECT_EQ(rt::next_line(1), "below it");

    // A second search starts again at the first line, wherever the file is.
    rt::next_line(1);
    set_pointer_before_text_string(1, identifier, 26);
    EXPECT_EQ(rt::next_line(1), "xx Parameter        Estimated 95%");
}

// The line buffer holds 120 characters: of a longer line the rest is not
// seen, a shorter one is filled up with blanks, and an identifier's trailing
// blanks must stand within those 120 characters.
TEST(SetPointerBeforeTextString, MatchesWithinTheFirst120Characters) {
    struct Case {
        const char* label;
        std::string line;
        const char* identifier;
        int length;
        bool found;
    };
    // Column arithmetic: 94 x's plus 26 characters end in column 120, and 95 end in 121. Likewise,
    // 111 plus "Estimated" end in 120, which pushes the trailing blank to 121.
    const Case cases[] = {
        {"identifier ends in column 120", std::string(94, 'x') + identifier + "yyyy", identifier, 26, true},
        {"identifier ends in column 121", std::string(95, 'x') + identifier + "yyyy", identifier, 26, false},
        {"trailing blank met by the filling of a short line", "Parameter        Estimated", "Estimated ", 10, true},
        {"trailing blank beyond column 120", std::string(111, 'x') + "Estimated" + "   ", "Estimated ", 10, false},
        {"trailing blank against a letter", "Parameter        Estimatedx", "Estimated ", 10, false},
        {"upper and lower case differ", "parameter        estimated", identifier, 26, false},
        {"a length cuts the text", "Parameter  ", "Parameter        Estimated", 9, true},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("0007.rec", crlf({"before", c.line, "after"}));
        InFolder in(folder);
        rt::open_unit(7, "0007.rec");
        std::string next = "(stopped)";
        const Stop stop = stop_of([&] {
            set_pointer_before_text_string(7, c.identifier, c.length);
            next = rt::next_line(7);
        });
        // stop_of gives "no stop" when the lambda returns normally, so this equals `found`.
        EXPECT_EQ(stop.message == "no stop", c.found) << c.label << ": " << stop.message;
        EXPECT_EQ(next, c.found ? c.line : "(stopped)") << c.label;
    }
}

// An empty run record has no line to test, whatever an earlier search found
// in another run record.
TEST(SetPointerBeforeTextString, EmptyFileStopsWithTheThreeLines) {
    ScratchFolder folder;
    folder.write("0001.rec", crlf({identifier}));
    folder.write("0003.rec", "");
    InFolder in(folder);
    rt::open_unit(1, "0001.rec");
    rt::open_unit(3, "0003.rec");
    // A successful search on unit 1 first shows that unit 3's failure is not affected by an
    // earlier match.
    set_pointer_before_text_string(1, identifier, 26);

    const Stop stop = stop_of([] { set_pointer_before_text_string(3, identifier, 26); });
    EXPECT_EQ(stop.out, test_support::parameter_table_not_found_lines(3));
    EXPECT_EQ(stop.message, test_support::not_found_stop);
}

}  // namespace
