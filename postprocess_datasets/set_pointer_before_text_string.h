// Positions a run record just before its first line that holds an
// identifier, so that the caller's next read returns that line.
#pragma once

#include <cstdint>
#include <string_view>

namespace postprocess_datasets {

inline constexpr std::string_view set_pointer_routine_line = "in subroutine set_pointer_before_text_string";

// Reads the file on `unit` from its first line until a line holds the
// identifier (the first `length` characters of `identifier`, trailing blanks
// included) within its first 120 characters, then steps back one line. When
// the file ends first, writes the three lines of a failed search and stops
// the run.
void set_pointer_before_text_string(std::int32_t unit, std::string_view identifier, std::int32_t length);

}  // namespace postprocess_datasets
