/*
 * Copies a column range of a line into a caller's buffer, padding it with blanks as a fixed-format
 * read expects.
 */
#include "runtime/column_window.h"

#include <algorithm>

namespace rt {

std::string_view column_window(std::string_view line, std::size_t start, std::span<char> window) {
    // Example: line "abc", start 1, width 4 gives "bc" and then two blanks.
    const std::string_view inside = start < line.size() ? line.substr(start, window.size()) : std::string_view();
    const auto filled = std::copy(inside.begin(), inside.end(), window.begin());
    std::fill(filled, window.end(), ' ');
    return std::string_view(window.data(), window.size());
}

}  // namespace rt
