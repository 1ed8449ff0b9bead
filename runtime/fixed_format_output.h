// The output forms of both programs: fixed-format fields I w, F w.d and
// E w.d, and free-format lines. Each appends to a line under construction,
// so a caller can reuse one buffer for all its records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// All reals of the system are IEEE single precision.
using real = float;

// The widest field a row buffer needs to hold; wider fields are written too,
// through a buffer of their own.
inline constexpr int max_field_width = 64;

// I w: right-aligned in `width` columns; `width` asterisks when it does not fit.
void put_integer(std::string& line, std::int32_t value, int width);

// F w.d: `decimals` decimals, rounded to nearest on the exact binary value,
// right-aligned; a 0 before the point only when the field has room. A
// negative value that rounds to zero keeps its minus sign; a zero of
// negative sign is written without one.
void put_fixed(std::string& line, real value, int width, int decimals);

// E w.d: a mantissa from 0.1 to below 1 with `decimals` decimals, then E, a
// sign and two exponent digits: 1.5 in E11.3 is "  0.150E+01".
void put_exponent(std::string& line, real value, int width, int decimals);

// I w and F w.d written into `field`, exactly `width` characters, for rows
// built in a buffer of their own.
void format_integer(char* field, std::int32_t value, int width);
void format_fixed(char* field, real value, int width, int decimals);

// Free format: a line that begins with a text begins with one blank; texts
// follow each other without a separator.
void put_free_text(std::string& line, std::string_view text);

// Free format: an integer takes 12 columns, right-aligned.
void put_free_integer(std::string& line, std::int32_t value);

// The line of a free-format write without values.
inline constexpr std::string_view free_empty_line = " ";

}  // namespace rt
