#include "runtime/free_format_input.h"

#include <charconv>
#include <string>
#include <system_error>

#include "runtime/failure.h"
#include "runtime/units.h"

namespace rt {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_item(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An exponent stops growing once it passes this: far beyond the number of
// digits of any item, and far inside 64 bits.
constexpr std::int64_t exponent_cap = 100'000'000'000'000'000;

// The item as the diagnostic shows it: control characters of a damaged
// input are written as \xNN, so the diagnostic stays one readable line.
std::string quoted(std::string_view item) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (const char c : item) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    text += '"';
    return text;
}

}  // namespace

bool parse_integer(std::string_view item, std::int32_t& value) {
    // from_chars takes a minus but no plus; after a plus no second sign may follow.
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
        if (!item.empty() && item.front() == '-') return false;
    }
    if (item.empty() || item.front() == '+') return false;
    const char* end = item.data() + item.size();
    const auto [ptr, ec] = std::from_chars(item.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parse_real(std::string_view item, float& value) {
    // Accepted forms: an optional sign, digits with an optional point (at
    // least one digit in all), then an optional exponent E, e, D or d with
    // an optional sign and at least one digit. Nothing else: no "inf", "nan"
    // or hexadecimal forms. The conversion takes the item as it stands
    // unless it has a plus sign in front or a D exponent, which it does not
    // know; those are rewritten first.
    std::size_t i = 0;
    bool negative = false;
    bool rewrite = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        negative = item[i] == '-';
        rewrite = !negative;
        ++i;
    }
    // The decimal exponent of the first non-zero digit, as the digits stand
    // before the exponent part: 2 for "123.4", -3 for "0.00123".
    std::int64_t leading_exponent = -1;
    bool nonzero_seen = false;
    std::size_t digits = 0;
    while (i < item.size() && is_digit(item[i])) {
        if (nonzero_seen || item[i] != '0') {
            nonzero_seen = true;
            ++leading_exponent;
        }
        ++i, ++digits;
    }
    if (i < item.size() && item[i] == '.') {
        ++i;
        // Each zero before the first non-zero digit moves it one place
        // down; that digit itself stands at -1 when it follows the point.
        while (i < item.size() && is_digit(item[i])) {
            if (!nonzero_seen) {
                if (item[i] == '0') {
                    --leading_exponent;
                } else {
                    nonzero_seen = true;
                }
            }
            ++i, ++digits;
        }
    }
    if (digits == 0) return false;
    std::int64_t exponent = 0;
    if (i < item.size()) {
        const char letter = item[i];
        if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
        rewrite = rewrite || letter == 'D' || letter == 'd';
        ++i;
        bool negative_exponent = false;
        if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
            negative_exponent = item[i] == '-';
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < item.size() && is_digit(item[i])) {
            // Once it outweighs any count of digits, its size no longer
            // matters to the order below, only its sign.
            if (exponent < exponent_cap) exponent = exponent * 10 + (item[i] - '0');
            ++i, ++exponent_digits;
        }
        if (exponent_digits == 0 || i != item.size()) return false;
        if (negative_exponent) exponent = -exponent;
    }
    // The value lies from 10**order to below 10**(order + 1). Far enough out
    // the order alone decides, however many digits the item has: from 1E39
    // on it is beyond the largest float (about 3.4E38), below 1E-46 nearer
    // to zero than to the smallest value below the normal range (2**-149,
    // about 1.4E-45), so it reads as zero with its sign.
    const std::int64_t order = leading_exponent + exponent;
    if (nonzero_seen) {
        if (order >= 39) return false;
        if (order <= -47) {
            value = negative ? -0.0f : 0.0f;
            return true;
        }
    }
    std::string rewritten;
    std::string_view text = item;
    if (rewrite) {
        rewritten.assign(item.substr(item.front() == '+' ? 1 : 0));
        for (char& c : rewritten) {
            if (c == 'D' || c == 'd') c = 'e';
        }
        text = rewritten;
    }
    float parsed = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ptr != text.data() + text.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // The value rounds either to zero or beyond the largest float. One
        // nearer to zero than to the smallest value below the normal range
        // reads as zero, with its sign; one too large is no readable value.
        if (order >= 0) return false;
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (ec != std::errc()) return false;
    // Values below the normal range are kept as they are, rounded to the
    // nearest of them.
    value = parsed;
    return true;
}

FreeFormatRead::FreeFormatRead(int unit)
    : unit_(unit), origin_unit_(unit), internal_(false) {}

FreeFormatRead::FreeFormatRead(std::string_view text, int origin_unit)
    : unit_(0), origin_unit_(origin_unit), internal_(true), rest_(text) {}

void FreeFormatRead::fail_here(ExitStatus status, std::string_view detail) const {
    std::string text(detail);
    if (internal_) text += origin_unit_ != 0 ? " in a field of the line" : " in an internal text";
    if (origin_unit_ != 0) {
        text += " (line ";
        text += std::to_string(last_line_number(origin_unit_));
        text += ')';
    }
    fail(status, text, origin_unit_,
         origin_unit_ != 0 ? std::string_view(unit_file(origin_unit_)) : std::string_view());
}

std::string_view FreeFormatRead::next_item(const char* expected) {
    bool comma_seen = false;
    for (;;) {
        while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
        if (rest_.empty()) {
            if (internal_) {
                fail_here(ExitStatus::end_of_file, std::string("no value left where ") + expected + " is expected");
            }
            // A line end separates values like a blank.
            std::string_view line;
            const ReadStatus status = read_line(unit_, line);
            if (status != ReadStatus::line) fail_read(unit_, status);
            rest_ = line;
            continue;
        }
        const char c = rest_.front();
        if (c == ',') {
            if (comma_seen || values_taken_ == 0) {
                fail_here(ExitStatus::unreadable_input, std::string("null value where ") + expected + " is expected");
            }
            comma_seen = true;
            rest_.remove_prefix(1);
            continue;
        }
        if (c == '/') {
            fail_here(ExitStatus::unreadable_input, std::string("slash where ") + expected + " is expected");
        }
        std::size_t length = 0;
        while (length < rest_.size() && !ends_item(rest_[length])) ++length;
        const std::string_view item = rest_.substr(0, length);
        rest_.remove_prefix(length);
        ++values_taken_;
        return item;
    }
}

std::int32_t FreeFormatRead::integer() {
    const std::string_view item = next_item("an integer");
    std::int32_t value = 0;
    if (!parse_integer(item, value)) {
        fail_here(ExitStatus::unreadable_input, quoted(item) + " where an integer is expected");
    }
    return value;
}

float FreeFormatRead::real() {
    const std::string_view item = next_item("a real");
    float value = 0.0f;
    if (!parse_real(item, value)) {
        fail_here(ExitStatus::unreadable_input, quoted(item) + " where a real is expected");
    }
    return value;
}

}  // namespace rt
