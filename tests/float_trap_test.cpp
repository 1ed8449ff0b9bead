// The floating-point environment: invalid operation, division by zero and
// overflow end the run with their diagnostic and status, after every unit is
// flushed and closed; underflow gives zero. Each case runs in a child process,
// since the traps stay on once switched on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "runtime/failure.h"
#include "runtime/float_environment.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

// Kept out of reach of the optimiser, so that every operation runs.
volatile float zero = 0.0f;
volatile float one = 1.0f;
volatile float large = 1.0e30f;
volatile float tiny = 1.0e-30f;
volatile float small = 1.0e-20f;
volatile float subnormal = 1.0e-40f;  // below the normal range, as read from a text
volatile float quiet_nan = std::numeric_limits<float>::quiet_NaN();
volatile bool sink = false;

// An ordered comparison must signal on a NaN (comiss, not ucomiss), or a NaN
// would slip through every test of a value and into the output files.
TEST(FloatTrapDeathTest, OrderedComparisonWithNaN) {
    const struct {
        const char* label;
        bool (*compare)(float, float);
    } cases[] = {
        {"less", [](float a, float b) { return a < b; }},
        {"less or equal", [](float a, float b) { return a <= b; }},
        {"greater", [](float a, float b) { return a > b; }},
        {"greater or equal", [](float a, float b) { return a >= b; }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                rt::enable_float_traps();
                sink = c.compare(quiet_nan, one);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(9),
            "^run-time failure: floating-point invalid operation\nactive routines: \\(none\\)\n$")
            << c.label;
    }
}

TEST(FloatTrapDeathTest, DivisionByZeroAndOverflow) {
    EXPECT_EXIT(
        {
            rt::enable_float_traps();
            rt::RoutineScope scope("data_statistics");
            sink = one / zero > one;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(10),
        "^run-time failure: floating-point division by zero\nactive routines: data_statistics\n$");
    EXPECT_EXIT(
        {
            rt::enable_float_traps();
            sink = large * large > one;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(11), "^run-time failure: floating-point overflow\n");
    EXPECT_EXIT(
        {
            rt::enable_float_traps();
            sink = zero / zero == one;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(9), "^run-time failure: floating-point invalid operation\n");
}

// Neither an equality test with a NaN nor an underflow ends the run; results
// below the normal range are zero, while an operand below it keeps its value.
TEST(FloatTrapDeathTest, WhatDoesNotTrap) {
    EXPECT_EXIT(
        {
            rt::enable_float_traps();
            const bool equal = quiet_nan == one;
            const float below_range = tiny * tiny;    // 1e-60: zero in any case
            const float below_normal = small * small;  // 1e-40: zero only when flushed
            const float scaled_back = subnormal * large;  // 1e-10 when the operand counts
            const bool operand_kept = subnormal != 0.0f && subnormal > -subnormal &&
                                      static_cast<double>(subnormal) > 9.9e-41 && scaled_back > 9.9e-11f;
            std::_Exit(!equal && below_range == 0.0f && std::bit_cast<std::uint32_t>(below_normal) == 0 &&
                               operand_kept
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Files written before the trap keep their records.
TEST(FloatTrapDeathTest, TrapFlushesAndClosesTheFiles) {
    test_support::ScratchFolder folder;
    const std::string file = (folder.path() / "source_output.txt").string();
    EXPECT_EXIT(
        {
            rt::enable_float_traps();
            rt::open_unit(10003, file);
            rt::write_record(10003, " written before the trap");
            sink = one / zero > one;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(10), "division by zero");
    EXPECT_EQ(folder.read("source_output.txt"), test_support::crlf({" written before the trap"}));
}

}  // namespace
