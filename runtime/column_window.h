// Fixed-column reading of a line: the characters in a window of columns,
// as a fixed-format read sees them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace rt {

// Fills `window` with the characters of `line` from offset `start` on and
// returns it. A line that ends inside the window reads as if filled up with
// blanks, one that runs past it is cut at its edge, and one that ends before
// `start` gives a window of blanks. The width is the window's size, so a
// caller can keep the window on the stack or reuse it line after line.
std::string_view column_window(std::string_view line, std::size_t start, std::span<char> window);

}  // namespace rt
