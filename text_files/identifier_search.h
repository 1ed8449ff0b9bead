// Line count and identifier search on an open text file: each search reads
// the file from its first line through a 120-character line buffer until a
// line holds the identifier, and stops the run when the file ends first.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/units.h"

namespace text_files {

inline constexpr std::size_t line_buffer_length = 120;
inline constexpr std::int32_t max_line_count_reads = 1000000;
inline constexpr std::string_view too_long_message = "length_file > 1 000 000";
inline constexpr std::string_view not_found_message =
    " ERROR: end of input file reached without finding identifier";

// Number of lines of the file; the file is at its start afterwards.
std::int32_t length_file(std::int32_t unit);

// Number of the first line that holds the identifier (the first `length`
// characters of `identifier`), trailing blanks included; the file is at its
// start afterwards.
std::int32_t line_number_of_string(std::int32_t unit, std::string_view identifier, std::int32_t length);

// Positions the file so that the next read returns the first line that
// holds the identifier, trailing blanks of both ignored.
void find_text_string_anywhere(std::int32_t unit, std::string_view identifier, std::int32_t length);

// What the searches share, also used by the search of the post-processing
// program: one read loop, in which what counts as a match varies. A line's
// buffer is its first 120 characters, a short line filled up with blanks.
enum class IdentifierMatch {
    whole,                    // every character of the identifier, trailing blanks included, within the buffer
    without_trailing_blanks,  // the identifier less its trailing blanks, within the buffer less its own
};

// Reads the file from its first line until a line's buffer holds the
// identifier (the first `length` characters of `identifier`) as `match`
// says; returns that line's number and leaves the file just behind it. A failed read ends
// the run with the read diagnostic. When the file ends first, writes the
// three console lines of a failed search, `routine_line` the last of them,
// and stops the run. The caller's routine stays the innermost on the trace.
rt::LineNumber read_to_identifier(std::int32_t unit, std::string_view identifier, std::int32_t length,
                                  IdentifierMatch match, std::string_view routine_line);

}  // namespace text_files
