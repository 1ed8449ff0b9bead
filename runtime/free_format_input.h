// Free-format input: values separated by blanks or commas, read from the
// lines of a unit or from an internal text such as a fixed-column field.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/failure.h"

namespace rt {

// One read of values. Taking a value from a unit reads as many lines as it
// needs; whatever stands behind the last value on its line is passed over,
// because the next read starts on a new line. A null value (a comma with no
// value before it) or a slash where a value is expected is unreadable input.
class FreeFormatRead {
public:
    // Reads from the lines of `unit`.
    explicit FreeFormatRead(int unit);
    // Reads from `text` alone; running out of values there is the end of
    // file. `origin_unit`, when not 0, is the unit whose last line held the
    // text, named in diagnostics.
    explicit FreeFormatRead(std::string_view text, int origin_unit = 0);

    std::int32_t integer();
    float real();

private:
    std::string_view next_item(const char* expected);
    [[noreturn]] void fail_here(ExitStatus status, std::string_view detail) const;

    int unit_;          // unit read from, 0 for an internal text
    int origin_unit_;   // unit named in diagnostics
    bool internal_;
    std::string_view rest_;
    int values_taken_ = 0;
};

// The conversions on their own, for one item of text; false when the item
// is not a value of that type.
bool parse_integer(std::string_view item, std::int32_t& value);
bool parse_real(std::string_view item, float& value);

}  // namespace rt
