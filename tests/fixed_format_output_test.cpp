// Fixed-format fields I w, F w.d, E w.d and free-format lines, byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <random>
#include <cfloat>
#include <cstdint>
#include <string>

#include "runtime/fixed_format_output.h"
#include "runtime/float_environment.h"
#include "runtime/free_format_input.h"

namespace {

struct IntegerCase {
    const char* label;
    std::int32_t value;
    int width;
    const char* expected;
};

TEST(FixedFormatOutput, IntegerField) {
    const IntegerCase cases[] = {
        {"right-aligned", 42, 5, "   42"},
        {"negative fills field", -42, 3, "-42"},
        {"too wide", 1234, 3, "***"},
        {"minus alone does not fit", -5, 1, "*"},
        {"zero", 0, 1, "0"},
        {"unit 10001 in I6", 10001, 6, " 10001"},
        {"unit 7 in I6", 7, 6, "     7"},
        {"seven digits in I6", 1000000, 6, "******"},
        {"most negative", INT32_MIN, 11, "-2147483648"},
    };
    for (const auto& c : cases) {
        std::string line;
        rt::put_integer(line, c.value, c.width);
        EXPECT_EQ(line, c.expected) << c.label;
    }
}

struct RealCase {
    const char* label;
    float value;
    int width;
    int decimals;
    const char* expected;
};

TEST(FixedFormatOutput, FixedField) {
    const RealCase cases[] = {
        {"0 before the point when there is room", 0.5f, 5, 3, "0.500"},
        {"0 dropped when the field is full", 0.5f, 4, 3, ".500"},
        {"negative with room", -0.5f, 6, 3, "-0.500"},
        {"negative sheds its 0", -0.5f, 5, 3, "-.500"},
        {"negative does not fit even without 0", -0.5f, 4, 3, "****"},
        {"negative rounding to zero keeps its sign", -0.0001f, 6, 3, "-0.000"},
        {"negative zero has no sign", -0.0f, 6, 3, " 0.000"},
        {"zero", 0.0f, 5, 3, "0.000"},
        // 0.125 and 0.375 are exact binary ties: nearest even digit.
        {"tie rounds to even, down", 0.125f, 5, 2, " 0.12"},
        {"tie in F4.2 fills the field", 0.125f, 4, 2, "0.12"},
        {"tie rounds to even, up", 0.375f, 4, 2, "0.38"},
        // -0.0005f lies just beyond the half: its binary value decides.
        {"binary value above the half", -0.0005f, 6, 3, "-0.001"},
        {"binary value of 0.1", 0.1f, 12, 10, "0.1000000015"},
        {"relative difference row", -0.125f, 10, 3, "    -0.125"},
        {"measured value row", 7.0f, 10, 3, "     7.000"},
        {"rounds up a decimal", 123.456f, 10, 1, "     123.5"},
        {"fills the field exactly", 12345.6f, 7, 1, "12345.6"},
        {"too wide", 1.0e10f, 10, 1, "**********"},
        {"largest float too wide", FLT_MAX, 12, 4, "************"},
    };
    for (const auto& c : cases) {
        std::string line;
        rt::put_fixed(line, c.value, c.width, c.decimals);
        EXPECT_EQ(line, c.expected) << c.label;
    }
}

// The digits of F w.d come from exact integer arithmetic for up to 8
// decimals; the library's correctly rounded conversion of the same double
// must give the same digits, ties to even included, over the whole range of
// floats: random bit patterns, exact ties and neighbours of ties.
TEST(FixedFormatOutput, FixedFieldDigitsAgreeWithTheLibraryConversion) {
    const auto library_digits = [](float value, int decimals) {
        // The sign first, then the digits behind it in the same buffer.
        char text[80];
        text[0] = '-';
        char* const digits = text + 1;
        const double magnitude = std::fabs(static_cast<double>(value));
        const auto result = std::to_chars(digits, text + sizeof text, magnitude, std::chars_format::fixed, decimals);
        const bool minus = std::signbit(value) && value != 0.0f;
        return std::string(minus ? text : digits, result.ptr);
    };
    // Widths inside and beyond the widest field a row buffer holds.
    const auto check = [&](float value, int decimals) {
        const std::string expected = library_digits(value, decimals);
        for (const std::size_t width : {std::size_t{60}, std::size_t{70}}) {
            std::string line;
            rt::put_fixed(line, value, static_cast<int>(width), decimals);
            ASSERT_EQ(line, std::string(width - expected.size(), ' ') + expected)
                << std::hexfloat << value << " with " << decimals << " decimals in " << width << " columns";
        }
    };
    std::mt19937 bits_of(20240607);
    for (int k = 0; k < 200000; ++k) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits_of()));
        if (!std::isfinite(value) || std::fabs(value) > 1.0e30f) continue;
        for (int decimals = 0; decimals <= 8; ++decimals) check(value, decimals);
    }
    for (int numerator = -4000; numerator <= 4000; ++numerator) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            // n / 2**(d+1) and n / 10**d ties and near-ties.
            const float tie = std::ldexp(static_cast<float>(numerator), -(decimals + 1));
            check(tie, decimals);
            check(std::nextafter(tie, 1.0e30f), decimals);
            check(std::nextafter(tie, -1.0e30f), decimals);
            check(static_cast<float>(numerator) / 10000.0f + 0.00005f, decimals);
        }
    }
}

// Fields wider than a row buffer and with more decimals than the integer
// digits or the usual conversion buffer take: the whole text, or asterisks
// when it does not fit, never any other bytes.
TEST(FixedFormatOutput, WideFieldsWithManyDecimals) {
    const auto fixed = [](float value, int width, int decimals) {
        std::string line;
        rt::put_fixed(line, value, width, decimals);
        return line;
    };
    EXPECT_EQ(fixed(1.0f, 80, 70), std::string(8, ' ') + "1." + std::string(70, '0'));
    // 3.0E38 in single precision is 300000000549775575777803994281145270272.
    EXPECT_EQ(fixed(-3.0e38f, 80, 30),
              std::string(9, ' ') + "-300000000549775575777803994281145270272." + std::string(30, '0'));
    EXPECT_EQ(fixed(3.0e38f, 60, 30), std::string(60, '*'));

    const auto exponent = [](float value, int width, int decimals) {
        std::string line;
        rt::put_exponent(line, value, width, decimals);
        return line;
    };
    EXPECT_EQ(exponent(1.5f, 80, 60), std::string(14, ' ') + "0.15" + std::string(58, '0') + "E+01");
    // 0.1 in single precision is 13421773 / 2**27 = 0.100000001490116119384765625.
    EXPECT_EQ(exponent(0.1f, 80, 60),
              std::string(14, ' ') + "0.100000001490116119384765625" + std::string(33, '0') + "E+00");
    EXPECT_EQ(exponent(-3.0e38f, 200, 150),
              std::string(43, ' ') + "-0.300000000549775575777803994281145270272" + std::string(111, '0') + "E+39");
    EXPECT_EQ(exponent(1.5f, 65, 60), ".15" + std::string(58, '0') + "E+01");
    EXPECT_EQ(exponent(1.5f, 64, 60), std::string(64, '*'));
}

TEST(FixedFormatOutput, ExponentField) {
    const RealCase cases[] = {
        {"one and a half", 1.5f, 11, 3, "  0.150E+01"},
        {"three digits before the point", 123.456f, 11, 3, "  0.123E+03"},
        {"negative exponent", 0.0123456f, 11, 3, "  0.123E-01"},
        {"negative", -1.5f, 11, 3, " -0.150E+01"},
        {"zero", 0.0f, 11, 3, "  0.000E+00"},
        {"negative zero has no sign", -0.0f, 11, 3, "  0.000E+00"},
        {"one", 1.0f, 11, 3, "  0.100E+01"},
        {"rounding carries into the exponent", 0.9996f, 11, 3, "  0.100E+01"},
        {"rounding stays below one", 0.99949f, 11, 3, "  0.999E+00"},
        {"tie rounds to even", 0.125f, 11, 2, "   0.12E+00"},
        {"largest float", FLT_MAX, 11, 3, "  0.340E+39"},
        {"smallest normal float", FLT_MIN, 11, 3, "  0.118E-37"},
        {"fills the field", 1.5f, 9, 3, "0.150E+01"},
        {"sheds its 0 to fit", 1.5f, 8, 3, ".150E+01"},
        {"negative sheds its 0 to fit", -1.5f, 9, 3, "-.150E+01"},
        {"does not fit", -1.5f, 8, 3, "********"},
    };
    for (const auto& c : cases) {
        std::string line;
        rt::put_exponent(line, c.value, c.width, c.decimals);
        EXPECT_EQ(line, c.expected) << c.label;
    }
}

// Values below the normal range, read from text and written as the programs
// do, with the programs' floating-point modes in force: the field shows the
// value itself, and a negative one that rounds to zero keeps its minus sign.
TEST(FixedFormatOutput, FieldsOfValuesBelowTheNormalRange) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    rt::flush_results_to_zero();
    const struct {
        const char* text;
        bool exponent_form;
        int width;
        int decimals;
        const char* expected;
    } cases[] = {
        {"1.0E-40", true, 11, 3, "  0.100E-39"},
        {"-1.0E-40", true, 11, 3, " -0.100E-39"},
        {"1.0E-45", true, 11, 3, "  0.140E-44"},  // the smallest, 2**-149
        {"-5.0E-40", false, 10, 3, "    -0.000"},
        {"-1.0E-39", false, 8, 3, "  -0.000"},
        {"1.0E-39", false, 10, 3, "     0.000"},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        ASSERT_TRUE(rt::parse_real(c.text, value)) << c.text;
        std::string line;
        if (c.exponent_form) {
            rt::put_exponent(line, value, c.width, c.decimals);
        } else {
            rt::put_fixed(line, value, c.width, c.decimals);
        }
        EXPECT_EQ(line, c.expected) << c.text;
    }
    std::fesetenv(&saved);
}

TEST(FixedFormatOutput, FieldsAppendToTheLine) {
    std::string line;
    rt::put_fixed(line, 1.0f, 10, 1);
    rt::put_fixed(line, 20.0f, 10, 1);
    rt::put_fixed(line, -99.9999f, 12, 4);
    rt::put_integer(line, 3, 6);
    EXPECT_EQ(line, "       1.0      20.0    -99.9999     3");
}

TEST(FreeFormatOutput, Lines) {
    std::string texts;
    rt::put_free_text(texts, "..\\pest\\pest ");
    rt::put_free_text(texts, "0001");
    EXPECT_EQ(texts, " ..\\pest\\pest 0001") << "texts without separator, one leading blank";

    std::string text_and_integer;
    rt::put_free_text(text_and_integer, "seed");
    rt::put_free_integer(text_and_integer, -123);
    EXPECT_EQ(text_and_integer, " seed        -123") << "integer in 12 columns";

    std::string widest;
    rt::put_free_integer(widest, INT32_MIN);
    EXPECT_EQ(widest, " -2147483648");

    EXPECT_EQ(rt::free_empty_line, " ");
}

}  // namespace
