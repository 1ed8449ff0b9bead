// Free-format input: the accepted forms of integers and reals, and reads of
// values from the lines of a unit and from an internal text.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using test_support::crlf;
using test_support::failure_of;
using test_support::InFolder;
using test_support::ScratchFolder;

constexpr int unit = 10004;

TEST(FreeFormatInput, RealForms) {
    const struct {
        const char* item;
        float expected;
    } good[] = {
        {"5", 5.0f},          {"-5", -5.0f},       {"5.", 5.0f},           {".5", 0.5f},
        {"-.5", -0.5f},       {"5.25", 5.25f},     {"5.25E+03", 5250.0f},  {"5.25e-3", 0.00525f},
        {"5.25D0", 5.25f},    {"5.25d+2", 525.0f}, {"+5", 5.0f},           {"0.1", 0.1f},
        {"3.4028235E38", FLT_MAX},
        // Below the normal range: the nearest value, subnormal ones included
        // (the largest is 0x007FFFFF, the smallest 2**-149 = 0x00000001) ...
        {"1.0E-39", std::bit_cast<float>(0x000AE398u)},
        {"-5.0E-40", std::bit_cast<float>(0x800571CCu)},
        {"1.1754942E-38", std::bit_cast<float>(0x007FFFFFu)},
        {"1.4E-45", std::bit_cast<float>(0x00000001u)},
        {"7.1E-46", std::bit_cast<float>(0x00000001u)},  // just above half of 2**-149
        // ... and zero, with its sign, when zero is the nearest.
        {"7.0E-46", 0.0f},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1E-400", 0.0f},
        {"0.0000000000000000000000000000000000000000000000000001E+3", 0.0f},
    };
    for (const auto& c : good) {
        float value = -1.0f;
        ASSERT_TRUE(rt::parse_real(c.item, value)) << c.item;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.expected)) << c.item;
    }
    const char* bad[] = {"inf", "nan", "1e", "--5", "5.5.5", "0x10", "", ".", "-", "+",
                         "e5",  "5e+", "+-5", "5.25Q0", "1e39", "5a", "five"};
    for (const char* item : bad) {
        float value = 0.0f;
        EXPECT_FALSE(rt::parse_real(item, value)) << item;
    }
    // Beyond the range of double precision too: the digits decide, not the
    // exponent's sign alone.
    const std::string zeros(400, '0');
    float value = -1.0f;
    EXPECT_TRUE(rt::parse_real("0." + zeros + "1", value));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), 0u);
    EXPECT_FALSE(rt::parse_real("1" + zeros + "E-10", value)) << "1E390 is too large";
    EXPECT_FALSE(rt::parse_real("1" + zeros, value));
}

// Items of a million digits and more, and exponents of many digits: the
// value's order of magnitude is that of its digits and its exponent
// together, whatever their length.
TEST(FreeFormatInput, RealsOfAnyLength) {
    const std::string million(1000000, '0');
    const float smallest = std::bit_cast<float>(0x00000001u);  // 2**-149
    // Half of 2**-149 written out in full, without its exponent E-45.
    const std::string half_smallest =
        "0.700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625";
    const struct {
        const char* label;
        std::string item;
        float expected;
    } good[] = {
        {"10**-9000000 reads as zero", "1" + million + "E-10000000", 0.0f},
        {"-10**-9000000 reads as zero with its sign", "-1" + million + "E-10000000", -0.0f},
        {"a million zeros after the point, back to 2.5", "0." + million + "25E1000001", 2.5f},
        {"a million zeros before the point, back to -1", "-1" + million + "E-1000000", -1.0f},
        {"a million zeros in the exponent, then 5", "1E" + million + "5", 100000.0f},
        {"an exponent of thirty nines below zero", "1E-" + std::string(30, '9'), 0.0f},
        {"zero with an exponent of thirty nines", "0.0E" + std::string(30, '9'), 0.0f},
        // Just above half of 2**-149, however the digits stand: the smallest
        // value below the normal range, not zero.
        {"8.0E-46", "8.0E-46", smallest},
        {"0.8E-45", "0.8E-45", smallest},
        {".8E-45", ".8E-45", smallest},
        {"0.71E-45", "0.71E-45", smallest},
        {"0.0008E-42", "0.0008E-42", smallest},
        {"-0.8E-45", "-0.8E-45", -smallest},
        {"9.01E-46 after 45 zeros", "0." + std::string(45, '0') + "901", smallest},
        {"8E-46 after a million zeros", "0." + million + "8E999955", smallest},
        {"0.7E-45, below half of 2**-149", "0.7E-45", 0.0f},
        {"exactly half of 2**-149: the tie goes to the even zero", half_smallest + "E-45", 0.0f},
        {"a last digit above the tie", half_smallest + "1E-45", smallest},
    };
    for (const auto& c : good) {
        float value = 1.0f;
        ASSERT_TRUE(rt::parse_real(c.item, value)) << c.label;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.expected)) << c.label;
    }
    const struct {
        const char* label;
        std::string item;
    } too_large[] = {
        {"10**8999999", "0." + million + "1E10000000"},
        {"10**1000000", "1" + million},
        {"an exponent of thirty nines", "1E" + std::string(30, '9')},
    };
    for (const auto& c : too_large) {
        float value = 0.0f;
        EXPECT_FALSE(rt::parse_real(c.item, value)) << c.label;
    }
}

// The C library's reading of a real, the reference for parse_real: the
// plus sign dropped and a D exponent written as E, which it does not know.
// The whole text must be taken, or the reference reads no value at all.
std::optional<float> c_library_real(std::string text) {
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    for (char& c : text) {
        if (c == 'D' || c == 'd') c = 'E';
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Decimal digits and the power of ten of the first: 0.00123 is {"123", -3}.
struct Digits {
    std::string digits;
    std::int64_t order;
};

// odd * 2**power written out exactly, digit by digit.
Digits exact_decimal(std::uint32_t odd, int power) {
    std::vector<int> reversed;  // least significant first
    for (std::uint32_t rest = odd; rest != 0; rest /= 10) reversed.push_back(static_cast<int>(rest % 10));
    // 2**-n is 5**n / 10**n: multiply by 5 and move the point n places.
    const int factor = power < 0 ? 5 : 2;
    for (int k = 0; k < std::abs(power); ++k) {
        int carry = 0;
        for (int& d : reversed) {
            const int product = d * factor + carry;
            d = product % 10;
            carry = product / 10;
        }
        if (carry != 0) reversed.push_back(carry);
    }
    std::string digits;
    for (auto d = reversed.rbegin(); d != reversed.rend(); ++d) digits += static_cast<char>('0' + *d);
    const auto order = static_cast<std::int64_t>(digits.size()) - 1 + (power < 0 ? power : 0);
    return {digits, order};
}

// One of the many spellings of +-0.digits * 10**(order + 1): zeros in
// front, the point anywhere or nowhere, any exponent letter and sign.
std::string spelling(const Digits& value, bool negative, std::mt19937& random) {
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::string item = negative ? "-" : pick(4) == 0 ? "+" : "";
    const std::size_t zeros = pick(3) == 0 ? pick(50) : pick(3);
    const std::string all = std::string(zeros, '0') + value.digits;
    const std::size_t before_point = pick(all.size() + 1);
    item += all.substr(0, before_point);
    if (before_point < all.size() || pick(2) == 0) item += '.';
    item += all.substr(before_point);
    const std::int64_t exponent =
        value.order - (static_cast<std::int64_t>(before_point) - static_cast<std::int64_t>(zeros) - 1);
    if (exponent != 0 || pick(2) == 0) {
        item += "EeDd"[pick(4)];
        if (exponent < 0) {
            item += '-';
        } else if (pick(2) == 0) {
            item += '+';
        }
        if (pick(4) == 0) item += "00";
        item += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return item;
}

// Near both ends of the range the order of magnitude alone may decide; next
// to them the digits decide. Either way the value is the C library's:
// random digits in random spellings, and the exact midpoints between
// neighbouring floats, alone, with a digit 1 behind them, and with their
// last digit one down.
TEST(FreeFormatInput, RealsNearTheEndsOfTheRangeAsTheCLibraryReadsThem) {
    std::mt19937 random(20261214);
    std::vector<std::string> items;
    const auto add_spellings = [&](const Digits& value) {
        for (int k = 0; k < 4; ++k) items.push_back(spelling(value, k % 2 == 1, random));
    };
    for (const int order : {-48, -47, -46, -45, -44, 37, 38, 39, 40}) {
        for (int n = 0; n < 3000; ++n) {
            std::string digits(1 + (random() % 4 == 0 ? random() % 120 : random() % 10), '0');
            for (char& d : digits) d = static_cast<char>('0' + random() % 10);
            digits.front() = static_cast<char>('1' + random() % 9);
            add_spellings({digits, order});
        }
    }
    // Midpoints of the first floats below the normal range, odd * 2**-150,
    // and of the last two binades below infinity, odd * 2**102 and 2**103;
    // the very last is the midpoint between the largest float and 2**128.
    std::vector<Digits> midpoints;
    for (std::uint32_t odd = 1; odd < 40; odd += 2) midpoints.push_back(exact_decimal(odd, -150));
    for (const int power : {102, 103}) {
        for (std::uint32_t odd = (1u << 25) - 1; odd > (1u << 25) - 40; odd -= 2) {
            midpoints.push_back(exact_decimal(odd, power));
        }
        for (int n = 0; n < 20; ++n) {
            midpoints.push_back(exact_decimal((1u << 24) + 2 * static_cast<std::uint32_t>(random() % (1u << 23)) + 1, power));
        }
    }
    for (const Digits& midpoint : midpoints) {
        add_spellings(midpoint);
        Digits above = midpoint;
        above.digits += '1';
        add_spellings(above);
        Digits below = midpoint;
        auto last = below.digits.rbegin();
        for (; *last == '0'; ++last) *last = '9';
        --*last;
        add_spellings(below);
    }

    int differences = 0;
    for (const std::string& item : items) {
        const std::optional<float> expected = c_library_real(item);
        ASSERT_TRUE(expected.has_value()) << item;
        float value = 0.0f;
        const bool read = rt::parse_real(item, value);
        const bool agrees = std::isinf(*expected)
                                ? !read
                                : read && std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(*expected);
        if (!agrees && ++differences <= 10) {
            ADD_FAILURE() << item << ": read " << (read ? std::to_string(value) : "nothing") << ", the C library "
                          << *expected;
        }
    }
    EXPECT_EQ(differences, 0) << "of " << items.size() << " items";
}

TEST(FreeFormatInput, IntegerForms) {
    const struct {
        const char* item;
        std::int32_t expected;
    } good[] = {{"5", 5}, {"-5", -5}, {"+5", 5}, {"0050", 50}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}};
    for (const auto& c : good) {
        std::int32_t value = 0;
        ASSERT_TRUE(rt::parse_integer(c.item, value)) << c.item;
        EXPECT_EQ(value, c.expected) << c.item;
    }
    const char* bad[] = {"2147483648", "-2147483649", "5.", "5.0", "1e3", "+-5", "++5", "--5",
                         "",           "+",           "-",  "0x10", "five", "5a"};
    for (const char* item : bad) {
        std::int32_t value = 0;
        EXPECT_FALSE(rt::parse_integer(item, value)) << item;
    }
}

// Reads from a file written with `content`; `read` takes its values.
class UnitRead : public ::testing::Test {
protected:
    void open(const std::string& content) {
        folder_.write("values.txt", content);
        rt::open_unit(unit, "values.txt");
    }

    ScratchFolder folder_;
    InFolder in_folder_{folder_};
};

TEST_F(UnitRead, ValuesFromLines) {
    const struct {
        const char* label;
        std::string content;
        int count;
        std::vector<std::int32_t> expected;  // the values, then the first value of the next read
    } cases[] = {
        {"blank lines passed over", crlf({"", "   ", "\t", " 7 ", "8"}), 1, {7, 8}},
        {"commas and blanks separate", crlf({"1,2 , 3", "4"}), 3, {1, 2, 3, 4}},
        {"spread over lines, rest of last line skipped", crlf({"1", "2 3 99", "4"}), 3, {1, 2, 3, 4}},
        {"comma at a line end", crlf({"1,", "2", "5"}), 2, {1, 2, 5}},
        {"comma at a line start", crlf({"1", ",2", "5"}), 2, {1, 2, 5}},
        {"LF line ends and a last line without one", "1\n2 3\n4", 1, {1, 2}},
    };
    for (const auto& c : cases) {
        open(c.content);
        std::vector<std::int32_t> values;
        rt::FreeFormatRead read(unit);
        for (int i = 0; i < c.count; ++i) values.push_back(read.integer());
        values.push_back(rt::FreeFormatRead(unit).integer());
        EXPECT_EQ(values, c.expected) << c.label;
        rt::close_unit(unit);
    }
}

TEST_F(UnitRead, RealsOfARow) {
    open(crlf({" 0.0, 20.0  10.5 -99 3 trailing text 7"}));
    rt::FreeFormatRead row(unit);
    EXPECT_EQ(row.real(), 0.0f);
    EXPECT_EQ(row.real(), 20.0f);
    EXPECT_EQ(row.real(), 10.5f);
    EXPECT_EQ(row.real(), -99.0f);
    EXPECT_EQ(row.integer(), 3);
}

TEST_F(UnitRead, Failures) {
    const struct {
        const char* label;
        std::string content;
        int count;
        rt::ExitStatus status;
        std::string diagnostic;
    } cases[] = {
        {"end of file within a read", crlf({"1 2"}), 3, rt::ExitStatus::end_of_file,
         "run-time failure: end of file: no more lines to read, unit 10004, file \"values.txt\""},
        {"empty file", "", 1, rt::ExitStatus::end_of_file,
         "run-time failure: end of file: no more lines to read, unit 10004, file \"values.txt\""},
        {"text for a value", crlf({"", "1 x 3"}), 3, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: \"x\" where an integer is expected (line 2), unit 10004, file "
         "\"values.txt\""},
        {"real for an integer", crlf({"2.5"}), 1, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: \"2.5\" where an integer is expected (line 1), unit 10004, file "
         "\"values.txt\""},
        {"beyond 32 bits", crlf({"2147483648"}), 1, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: \"2147483648\" where an integer is expected (line 1), unit 10004, "
         "file \"values.txt\""},
        {"null value between commas", crlf({"1,,2"}), 2, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: null value where an integer is expected (line 1), unit 10004, file "
         "\"values.txt\""},
        {"null value before the first", crlf({",1"}), 1, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: null value where an integer is expected (line 1), unit 10004, file "
         "\"values.txt\""},
        {"slash", crlf({"1 / 2"}), 2, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: slash where an integer is expected (line 1), unit 10004, file "
         "\"values.txt\""},
        {"control characters shown as codes", crlf({std::string("1\0" "2\x7f", 4)}), 1,
         rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: \"1\\x002\\x7F\" where an integer is expected (line 1), unit 10004, "
         "file \"values.txt\""},
        {"slash right behind a value", crlf({"1/", "2"}), 2, rt::ExitStatus::unreadable_input,
         "run-time failure: unreadable input: slash where an integer is expected (line 1), unit 10004, file "
         "\"values.txt\""},
    };
    for (const auto& c : cases) {
        open(c.content);
        const rt::RuntimeFailure failure = failure_of([&] {
            rt::FreeFormatRead read(unit);
            for (int i = 0; i < c.count; ++i) read.integer();
        });
        EXPECT_EQ(failure.status, c.status) << c.label;
        EXPECT_EQ(failure.diagnostic, c.diagnostic) << c.label;
        rt::close_unit(unit);
    }
}

TEST_F(UnitRead, ReadWithoutValuesPassesOverOneLine) {
    open(crlf({"1", "", "3"}));
    rt::next_line(unit);
    rt::next_line(unit);  // an empty line is a line
    EXPECT_EQ(rt::FreeFormatRead(unit).integer(), 3);
    EXPECT_EQ(failure_of([] { rt::next_line(unit); }).status, rt::ExitStatus::end_of_file);
}

TEST(FreeFormatInternalText, ValuesFromTheTextAlone) {
    rt::FreeFormatRead read("  5.25 , -7   ");
    EXPECT_EQ(read.real(), 5.25f);
    EXPECT_EQ(read.real(), -7.0f);
    const rt::RuntimeFailure failure = failure_of([&] { read.real(); });
    EXPECT_EQ(failure.status, rt::ExitStatus::end_of_file);
    EXPECT_EQ(failure.diagnostic,
              "run-time failure: end of file: no value left where a real is expected in an internal text");
}

}  // namespace
