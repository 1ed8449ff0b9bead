#include "runtime/fixed_format_output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rt {
namespace {

constexpr double powers_of_ten[] = {1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5, 1.0e6, 1.0e7, 1.0e8};
constexpr int fast_decimals = 8;

// Writes the digits of `magnitude` with `decimals` decimals, rounded to
// nearest on the exact binary value with ties to even, so that they end
// just before `end`; returns where they begin. For up to 8 decimals the
// product of a float and 10**decimals is exact in double (24 bits times at
// most 19 bits of 5**8), so the integer below it and the remainder are exact
// too, and the rounding is decided on exact values. Larger magnitudes and
// more decimals take the library's conversion, which rounds the same way.
// REQUIRES: room for 64 characters before `end`.
char* fixed_digits(double magnitude, int decimals, char* end) {
    constexpr double largest_exact = 9007199254740992.0;  // 2**53
    if (decimals >= 0 && decimals <= fast_decimals) {
        const double scaled = magnitude * powers_of_ten[decimals];
        if (scaled < largest_exact) {
            std::uint64_t n = static_cast<std::uint64_t>(scaled);
            const double remainder = scaled - static_cast<double>(n);
            if (remainder > 0.5 || (remainder == 0.5 && (n & 1) != 0)) ++n;
            // From the last digit back: the point after `decimals` of them,
            // and at least one digit before the point.
            char* first = end;
            int written = 0;
            do {
                *--first = static_cast<char>('0' + n % 10);
                n /= 10;
                if (++written == decimals) *--first = '.';
            } while (n != 0 || written <= decimals);
            return first;
        }
    }
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, decimals);
    const auto count = static_cast<std::size_t>(result.ptr - digits);
    std::memcpy(end - count, digits, count);
    return end - count;
}

// The text from `first` to `end` right-aligned in the `width` characters of
// `field`, or `width` asterisks when it does not fit.
void place_right_aligned(char* field, const char* first, const char* end, int width) {
    const auto w = static_cast<std::size_t>(width);
    const auto size = static_cast<std::size_t>(end - first);
    if (size > w) {
        std::memset(field, '*', w);
        return;
    }
    std::memset(field, ' ', w - size);
    std::memcpy(field + (w - size), first, size);
}

// A field written into a buffer of its own width, then appended whole.
template <typename Format>
void put_field(std::string& line, int width, Format format) {
    const auto w = static_cast<std::size_t>(width);
    char field[max_field_width];
    if (w <= sizeof field) {
        format(field);
        line.append(field, w);
        return;
    }
    // Wider than any field the programs write.
    std::string wide(w, ' ');
    format(wide.data());
    line += wide;
}

}  // namespace

void format_integer(char* field, std::int32_t value, int width) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    place_right_aligned(field, digits, result.ptr, width);
}

void format_fixed(char* field, real value, int width, int decimals) {
    if (!std::isfinite(value)) {
        std::memset(field, '*', static_cast<std::size_t>(width));
        return;
    }
    // The double holds the float exactly, so the decimal rounding is that of
    // the float's own binary value.
    char digits[72];
    char* const end = digits + sizeof digits;
    char* first = fixed_digits(std::fabs(static_cast<double>(value)), decimals, end);
    const bool minus = std::signbit(value) && value != 0.0f;
    const auto needed = static_cast<std::size_t>(end - first) + (minus ? 1 : 0);
    // "0.500" may shed its leading 0 to fit: ".500".
    if (needed > static_cast<std::size_t>(width) && end - first > 1 && first[0] == '0' && first[1] == '.') ++first;
    if (minus) *--first = '-';
    place_right_aligned(field, first, end, width);
}

void put_integer(std::string& line, std::int32_t value, int width) {
    put_field(line, width, [&](char* field) { format_integer(field, value, width); });
}

void put_fixed(std::string& line, real value, int width, int decimals) {
    put_field(line, width, [&](char* field) { format_fixed(field, value, width, decimals); });
}

void put_exponent(std::string& line, real value, int width, int decimals) {
    if (!std::isfinite(value)) {
        line.append(static_cast<std::size_t>(width), '*');
        return;
    }
    // Scientific notation with `decimals` significant digits, d.ddde±x, is
    // the mantissa 0.dddd shifted by one decade.
    const double magnitude = std::fabs(static_cast<double>(value));
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, decimals - 1);
    const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') mantissa += text[i];
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    if (magnitude != 0.0) ++exponent;

    std::string field;
    if (std::signbit(value) && value != 0.0f) field += '-';
    field += "0.";
    field += mantissa;
    field += 'E';
    field += exponent < 0 ? '-' : '+';
    const int exponent_magnitude = exponent < 0 ? -exponent : exponent;
    if (exponent_magnitude < 10) field += '0';
    field += std::to_string(exponent_magnitude);
    if (field.size() > static_cast<std::size_t>(width)) {
        const std::size_t zero = field[0] == '-' ? 1 : 0;
        field.erase(zero, 1);  // drop the 0 before the point
    }
    put_field(line, width,
              [&](char* text) { place_right_aligned(text, field.data(), field.data() + field.size(), width); });
}

void put_free_text(std::string& line, std::string_view text) {
    if (line.empty()) line += ' ';
    line += text;
}

void put_free_integer(std::string& line, std::int32_t value) { put_integer(line, value, 12); }

}  // namespace rt
