#include "runtime/fixed_format_output.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace rt {
namespace {

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr int fast_decimals = 8;

// The value of a float's magnitude times 10**decimals, rounded to nearest
// with ties to even, computed exactly from its bits: the magnitude is
// m * 2**e with an integer m below 2**24, so m * 10**decimals (below 2**51
// for up to 8 decimals) shifted by e gives the integer part and the bits
// shifted out decide the rounding. False when the result would not fit in
// 63 bits (magnitudes far beyond any field the programs write).
bool scaled_units(std::uint32_t magnitude_bits, int decimals, std::uint64_t& units) {
    const std::uint32_t biased = magnitude_bits >> 23;
    const std::uint32_t fraction = magnitude_bits & 0x7FFFFFu;
    const std::uint64_t m = biased == 0 ? fraction : (fraction | 0x800000u);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    const std::uint64_t product = m * powers_of_ten[decimals];
    if (e >= 0) {
        if (e > 11) return false;  // 2**51 * 2**11 stays within 63 bits
        units = product << e;
        return true;
    }
    const int shift = -e;
    if (shift >= 64) {
        units = 0;  // below 2**-13: nothing reaches the last decimal's half
        return true;
    }
    units = product >> shift;
    const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    return true;
}

// The digits of the magnitude of `value` with `decimals` decimals, rounded
// to nearest on the exact binary value with ties to even. Up to 8 decimals
// are worked out from the float's bits in integers, into the end of
// `buffer`; more decimals and the largest magnitudes take the library's
// conversion, which rounds the same way, into `wide`.
std::string_view fixed_digits(real value, int decimals, std::span<char, 32> buffer, std::string& wide) {
    const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
    std::uint64_t n = 0;
    if (decimals >= 0 && decimals <= fast_decimals && scaled_units(magnitude_bits, decimals, n)) {
        // From the last digit back: the point after `decimals` of them, and
        // at least one digit before the point. At most 19 digits and the point.
        char* const end = buffer.data() + buffer.size();
        char* first = end;
        int written = 0;
        do {
            *--first = static_cast<char>('0' + n % 10);
            n /= 10;
            if (++written == decimals) *--first = '.';
        } while (n != 0 || written <= decimals);
        return std::string_view(first, static_cast<std::size_t>(end - first));
    }
    // The double holds the float exactly, so the decimal rounding is that of
    // the float's own binary value. A float has at most 39 digits before the
    // point.
    const double magnitude = static_cast<double>(std::bit_cast<real>(magnitude_bits));
    wide.resize(48 + static_cast<std::size_t>(decimals > 0 ? decimals : 0));
    const auto result =
        std::to_chars(wide.data(), wide.data() + wide.size(), magnitude, std::chars_format::fixed, decimals);
    wide.resize(static_cast<std::size_t>(result.ptr - wide.data()));
    return wide;
}

// `text`, after a minus sign when `minus`, right-aligned in the `width`
// characters of `field`, or `width` asterisks when it does not fit.
void place_right_aligned(char* field, bool minus, std::string_view text, int width) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t size = text.size() + (minus ? 1 : 0);
    if (size > w) {
        std::memset(field, '*', w);
        return;
    }
    std::memset(field, ' ', w - size);
    if (minus) field[w - size] = '-';
    std::memcpy(field + (w - text.size()), text.data(), text.size());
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
    place_right_aligned(field, false, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

void format_fixed(char* field, real value, int width, int decimals) {
    if (!std::isfinite(value)) {
        std::memset(field, '*', static_cast<std::size_t>(width));
        return;
    }
    char buffer[32];
    std::string wide;
    std::string_view text = fixed_digits(value, decimals, buffer, wide);
    const bool minus = std::signbit(value) && value != 0.0f;
    const std::size_t needed = text.size() + (minus ? 1 : 0);
    // "0.500" may shed its leading 0 to fit: ".500".
    if (needed > static_cast<std::size_t>(width) && text.size() > 1 && text[0] == '0' && text[1] == '.') {
        text.remove_prefix(1);
    }
    place_right_aligned(field, minus, text, width);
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
    // d.ddde+xx: the digits, a point and at most five characters of
    // exponent; a field with more decimals than the usual buffer holds
    // gets one of its own.
    const int precision = decimals - 1;
    const std::size_t needed = static_cast<std::size_t>(precision > 6 ? precision : 6) + 8;
    char usual[64];
    std::string wide;
    char* digits = usual;
    if (needed > sizeof usual) {
        wide.resize(needed);
        digits = wide.data();
    }
    const auto result =
        std::to_chars(digits, digits + needed, magnitude, std::chars_format::scientific, precision);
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
    put_field(line, width, [&](char* text) { place_right_aligned(text, false, field, width); });
}

void put_free_text(std::string& line, std::string_view text) {
    if (line.empty()) line += ' ';
    line += text;
}

void put_free_integer(std::string& line, std::int32_t value) { put_integer(line, value, 12); }

}  // namespace rt
