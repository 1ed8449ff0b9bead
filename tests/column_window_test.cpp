// The column window of a fixed-format read: cut at its edge, filled up with
// blanks, and nothing left over when one window serves line after line.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "runtime/column_window.h"

namespace {

TEST(ColumnWindow, CutsOrFillsUpToTheWindowWidth) {
    const struct {
        const char* label;
        std::string_view line;
        std::size_t start;
        std::string_view expected;  // five columns
    } cases[] = {
        {"runs past the window", "abcdefgh", 0, "abcde"},
        {"ends inside the window", "abc", 0, "abc  "},
        {"fits exactly", "abcde", 0, "abcde"},
        {"empty line", "", 0, "     "},
        {"window behind the start", "abcdefgh", 2, "cdefg"},
        {"ends inside a later window", "abcdef", 4, "ef   "},
        {"ends where the window starts", "abcd", 4, "     "},
        {"ends before the window starts", "ab", 4, "     "},
        {"trailing blanks and tabs kept", "a\t b ", 0, "a\t b "},
    };
    for (const auto& c : cases) {
        std::array<char, 5> window;
        EXPECT_EQ(rt::column_window(c.line, c.start, window), c.expected) << c.label;
    }
}

TEST(ColumnWindow, ReusedWindowKeepsNothingOfTheLineBefore) {
    std::string window(4, '?');
    EXPECT_EQ(rt::column_window("wxyz", 0, window), "wxyz");
    EXPECT_EQ(rt::column_window("a", 0, window), "a   ");
    EXPECT_EQ(rt::column_window("", 0, window), "    ");
    EXPECT_EQ(window, "    ");  // the window is the caller's buffer, filled in place
}

}  // namespace
