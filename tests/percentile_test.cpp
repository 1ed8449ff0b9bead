#include "postprocess_datasets/percentile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "tests/test_support.h"

namespace {

using postprocess_datasets::afgen;
using postprocess_datasets::hunt;
using postprocess_datasets::percentile;
using postprocess_datasets::sort;
using rt::real;
using test_support::failure_of;
using test_support::stop_of;

rt::Array1<real> array_of(std::initializer_list<real> values) {
    rt::Array1<real> array;
    array.allocate("test", static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (real v : values) array(++i) = v;
    return array;
}

std::vector<real> contents(const rt::Array1<real>& array) {
    std::vector<real> values;
    for (std::int32_t i = 1; i <= array.size(); ++i) values.push_back(array(i));
    return values;
}

std::uint32_t bits(real value) { return std::bit_cast<std::uint32_t>(value); }

struct PercentileCase {
    const char* label;
    std::initializer_list<real> values;
    real x;
    std::uint32_t expected;  // bit pattern of the single-precision result
};

// The worked examples, each value followed by its bits. Most come out as
// the float nearest the decimal value; n = 3 at 0.975 does not:
// 2 + (0.975f - 0.5f) / (p(3) - 0.5f) with p(3) = 0.8333333f is
// 2 + 0.47500002 / 0.33333331 = 2 + 1.4250002, which rounds to 3.4250002,
// one unit in the last place above the float nearest 3.425 (0x405b3333).
TEST(Percentile, WorkedExamples) {
    const PercentileCase cases[] = {
        {"n=2 at 0.025: 1 - 0.45", {1.0f, 2.0f}, 0.025f, 0x3f0ccccd},  // 0.55
        {"n=2 at 0.5", {1.0f, 2.0f}, 0.5f, 0x3fc00000},                // 1.5
        {"n=2 at 0.975: 2 + 0.45", {1.0f, 2.0f}, 0.975f, 0x401ccccd},  // 2.45
        {"n=3 at 0.025", {3.0f, 1.0f, 2.0f}, 0.025f, 0x3f133333},      // 0.575
        {"n=3 at 0.5 is the middle value", {3.0f, 1.0f, 2.0f}, 0.5f, 0x40000000},
        {"n=3 at 0.975", {3.0f, 1.0f, 2.0f}, 0.975f, 0x405b3334},  // 3.4250002
        {"n=4 at 0.025: 10 - 0.4 * 10", {40.0f, 10.0f, 30.0f, 20.0f}, 0.025f, 0x40c00000},  // 6
        {"n=4 at 0.5: mean of 20 and 30", {40.0f, 10.0f, 30.0f, 20.0f}, 0.5f, 0x41c80000},  // 25
        {"n=4 at 0.975: 40 + 0.4 * 10", {40.0f, 10.0f, 30.0f, 20.0f}, 0.975f, 0x42300000},  // 44
        {"n=5 at 0.025", {2.0f, 1.0f, 4.0f, 3.0f, 5.0f}, 0.025f, 0x3f200000},  // 0.625
        {"n=5 at 0.5", {2.0f, 1.0f, 4.0f, 3.0f, 5.0f}, 0.5f, 0x40400000},      // 3
        {"n=5 at 0.975", {2.0f, 1.0f, 4.0f, 3.0f, 5.0f}, 0.975f, 0x40ac0000},  // 5.375
    };
    for (const auto& c : cases) {
        const rt::Array1<real> values = array_of(c.values);
        EXPECT_EQ(bits(percentile(values, values.size(), c.x)), c.expected) << c.label;
    }
}

// A frequency equal to a plotting position: p(1) is reached by the downward
// hunt and gives the smallest value; p(n) is the starting entry, so it is
// evaluated on the last segment, at its right end. For n = 20 the single
// precision 0.025 and 0.975 are p(1) and p(20) themselves.
TEST(Percentile, FrequenciesOnPlottingPositions) {
    const rt::Array1<real> four = array_of({40.0f, 10.0f, 30.0f, 20.0f});
    const rt::Array1<real> squares = array_of({49.0f, 9.0f, 400.0f, 1.0f, 225.0f, 81.0f, 144.0f, 324.0f, 4.0f, 121.0f,
                                               25.0f, 256.0f, 169.0f, 16.0f, 361.0f, 64.0f, 100.0f, 196.0f, 36.0f,
                                               289.0f});
    const struct {
        const char* label;
        real x;
        real expected;
    } cases[] = {
        {"n=4 at p(1)", 0.125f, 10.0f},
        {"n=4 at p(2)", 0.375f, 20.0f},
        {"n=4 at p(3)", 0.625f, 30.0f},
        {"n=4 at p(4)", 0.875f, 40.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(bits(percentile(four, 4, c.x)), bits(c.expected)) << c.label;
    EXPECT_EQ(percentile(squares, 20, 0.025f), 1.0f) << "n=20 at 0.025";
    EXPECT_EQ(percentile(squares, 20, 0.975f), 400.0f) << "n=20 at 0.975";
}

// The median of an odd count is the middle plotting position p(k). For
// n = 7 the downward hunt visits 6, 4: it lands on k = 4 and the result is
// yyy(4) itself. For n = 9 it visits 8, 6, 2 and the bisection meets 5 as a
// midpoint, so the result is computed on the segment from yyy(4) = 0.34 to
// yyy(5) = 0.68 at its right end: 0.34 + (0.34 * 0.11111110) / 0.11111110,
// where the product and the quotient round to 0.34000003, and the sum to
// 0.68000007, one unit in the last place above yyy(5).
TEST(Percentile, MedianOfOddCounts) {
    const rt::Array1<real> seven = array_of({0.7f, 0.1f, 0.4f, 0.6f, 0.2f, 0.5f, 0.3f});
    EXPECT_EQ(bits(percentile(seven, 7, 0.5f)), bits(0.4f));
    const rt::Array1<real> nine = array_of({0.68f, 0.16f, 0.91f, 0.14f, 0.88f, 0.22f, 0.84f, 0.85f, 0.34f});
    EXPECT_EQ(bits(percentile(nine, 9, 0.5f)), 0x3f2e147cu);
    EXPECT_EQ(bits(0.68f), 0x3f2e147bu);
}

TEST(Percentile, AllValuesEqualGiveThatValueEverywhere) {
    const rt::Array1<real> values = array_of({0.3f, 0.3f, 0.3f, 0.3f, 0.3f});
    for (real x : {0.0f, 0.025f, 0.1f, 0.5f, 0.7f, 0.975f, 1.0f}) {
        EXPECT_EQ(bits(percentile(values, 5, x)), bits(0.3f)) << "x = " << x;
    }
}

TEST(Percentile, LeavesTheArrayAsItWasAndIgnoresEntriesBehindN) {
    const rt::Array1<real> values = array_of({40.0f, 10.0f, 30.0f, 20.0f, -1000.0f, 1000.0f});
    EXPECT_EQ(percentile(values, 4, 0.025f), 6.0f);
    EXPECT_EQ(percentile(values, 4, 0.975f), 44.0f);
    EXPECT_EQ(contents(values), (std::vector<real>{40.0f, 10.0f, 30.0f, 20.0f, -1000.0f, 1000.0f}));
}

TEST(Sort, SortsAscending) {
    const std::initializer_list<real> inputs[] = {
        {2.0f, 1.0f},
        {3.0f, 1.0f, 2.0f, 2.0f, -5.0f, 7.0f, 1.0f},
        {9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f},
        {0.5f, 0.5f, 0.5f},
        {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f},
    };
    for (const auto& input : inputs) {
        rt::Array1<real> values = array_of(input);
        std::vector<real> expected(input);
        std::sort(expected.begin(), expected.end());
        sort(values.size(), values);
        EXPECT_EQ(contents(values), expected) << "first value " << *input.begin() << ", " << input.size() << " values";
    }
}

// Equal values keep the order the heap gives them: with the strict
// comparisons of the heapsort, -0 and +0 (equal, but with different bits)
// end up swapped for two values, and so on for longer arrays.
TEST(Sort, EqualValuesLandWhereTheHeapPutsThem) {
    struct Case {
        const char* label;
        std::initializer_list<real> input;
        std::initializer_list<real> expected;
    };
    const Case cases[] = {
        {"-0, +0", {-0.0f, 0.0f}, {0.0f, -0.0f}},
        {"+0, -0", {0.0f, -0.0f}, {-0.0f, 0.0f}},
        {"1, +0, -0", {1.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 1.0f}},
        {"-0, 1, +0, -1, +0", {-0.0f, 1.0f, 0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, -0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        rt::Array1<real> values = array_of(c.input);
        sort(values.size(), values);
        std::vector<std::uint32_t> got;
        std::vector<std::uint32_t> expected;
        for (real v : contents(values)) got.push_back(bits(v));
        for (real v : c.expected) expected.push_back(bits(v));
        EXPECT_EQ(got, expected) << c.label;
    }
}

struct HuntCase {
    const char* label;
    real x;
    std::int32_t start;
    std::int32_t expected;
};

void expect_hunts(const rt::Array1<real>& table, std::initializer_list<HuntCase> cases) {
    for (const auto& c : cases) {
        std::int32_t jlo = c.start;
        hunt(table, table.size(), c.x, jlo);
        EXPECT_EQ(jlo, c.expected) << c.label;
    }
}

// An entry equal to x gives its own index when the galloping reaches it and
// the index below when the bisection first meets it. From the guess n = 8
// the downward hunt visits 7, 5, 1 and then gives up at 0.
TEST(Hunt, AscendingTableTieRules) {
    const rt::Array1<real> table = array_of({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f});
    expect_hunts(table, {
                            {"below the first entry", 0.5f, 8, 0},
                            {"on entry 1, reached by hunting", 1.0f, 8, 1},
                            {"on entry 2, a bisection midpoint", 2.0f, 8, 1},
                            {"on entry 3, a bisection midpoint", 3.0f, 8, 2},
                            {"between entries 3 and 4", 3.5f, 8, 3},
                            {"on entry 5, reached by hunting", 5.0f, 8, 5},
                            {"on entry 6, a bisection midpoint", 6.0f, 8, 5},
                            {"on entry 7, reached by hunting", 7.0f, 8, 7},
                            {"on the starting entry 8", 8.0f, 8, 8},
                            {"beyond the last entry", 9.0f, 8, 8},
                            {"guess 0: bisects over 0 to 9, on entry 1", 1.0f, 0, 0},
                            {"guess 9: bisects over 0 to 9, on entry 5", 5.0f, 9, 4},
                            {"guess -3: bisects over 0 to 9, on entry 8", 8.0f, -3, 7},
                        });
}

// Upward from guess 2 the hunt visits 3, 5, 9 and gives up at 17 > n.
TEST(Hunt, GallopsUpward) {
    rt::Array1<real> table;
    table.allocate("table", 16);
    for (std::int32_t i = 1; i <= 16; ++i) table(i) = static_cast<real>(i);
    expect_hunts(table, {
                            {"on entry 9, reached by hunting", 9.0f, 2, 9},
                            {"on entry 11, a bisection midpoint", 11.0f, 2, 10},
                            {"on entry 13, a bisection midpoint", 13.0f, 2, 12},
                            {"on the last entry, a bisection midpoint", 16.0f, 2, 15},
                            {"beyond the last entry", 17.0f, 2, 16},
                        });
}

// Descending: every comparison is read the other way round, so the result
// counts from the large end.
TEST(Hunt, DescendingTable) {
    const rt::Array1<real> table = array_of({8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f});
    expect_hunts(table, {
                            {"above the first entry", 9.0f, 8, 0},
                            {"on entry 1", 8.0f, 8, 0},
                            {"on entry 2", 7.0f, 8, 2},
                            {"on entry 4", 5.0f, 8, 4},
                            {"between entries 5 and 6", 3.5f, 8, 5},
                            {"on entry 6", 3.0f, 8, 6},
                            {"on the last entry", 1.0f, 8, 7},
                            {"below the last entry", 0.0f, 8, 8},
                        });
}

// Equal first and last entries count as a descending table: a value below
// them lies beyond the end (n), not before the start (0).
TEST(Hunt, AllEntriesEqualCountAsDescending) {
    const rt::Array1<real> table = array_of({2.0f, 2.0f, 2.0f});
    expect_hunts(table, {
                            {"below", 1.0f, 3, 3},
                            {"equal", 2.0f, 3, 1},
                            {"above", 3.0f, 3, 0},
                        });
}

TEST(Afgen, StopsOnDescendingAbscissae) {
    const rt::Array1<real> xf = array_of({0.0f, 2.0f, 1.0f});
    const rt::Array1<real> yf = array_of({0.0f, 1.0f, 2.0f});
    EXPECT_EQ(stop_of([&] { afgen(xf, yf, 3, 0.5f); }).message, " Array of XF in AFGEN not correct");
}

TEST(Afgen, AcceptsEqualNeighbours) {
    const rt::Array1<real> xf = array_of({0.0f, 1.0f, 1.0f, 2.0f});
    const rt::Array1<real> yf = array_of({0.0f, 10.0f, 20.0f, 30.0f});
    EXPECT_EQ(afgen(xf, yf, 4, 0.5f), 5.0f);
    EXPECT_EQ(afgen(xf, yf, 4, 1.5f), 25.0f);
    EXPECT_EQ(afgen(xf, yf, 4, 3.0f), 40.0f);
}

// Neither case arises in the programs (counts are at least 2, plotting
// positions strictly ascending); a call that breaks the contract ends the
// run with a diagnostic instead of reading outside the arrays or dividing
// by zero.
TEST(Afgen, SegmentOfZeroWidthEndsTheRun) {
    const rt::Array1<real> xf = array_of({0.0f, 1.0f, 1.0f});
    const rt::Array1<real> yf = array_of({0.0f, 1.0f, 2.0f});
    const rt::RuntimeFailure failure = failure_of([&] { afgen(xf, yf, 3, 1.5f); });
    EXPECT_EQ(failure.status, rt::ExitStatus::float_divide_by_zero);
    EXPECT_EQ(failure.diagnostic,
              "run-time failure: floating-point division by zero: afgen segment from point 2 to point 3 has "
              "zero width");
    EXPECT_EQ(failure.trace, "active routines: afgen");
}

TEST(Percentile, CountsBelowTwo) {
    const rt::Array1<real> values = array_of({5.0f, 1.0f});
    for (std::int32_t n : {1, 0, -1}) {
        const rt::RuntimeFailure failure = failure_of([&] { percentile(values, n, 0.5f); });
        EXPECT_EQ(failure.status, rt::ExitStatus::index_out_of_bounds) << n;
        EXPECT_EQ(failure.diagnostic,
                  "run-time failure: index out of bounds: percentile needs at least 2 values, n = " +
                      std::to_string(n));
        EXPECT_THROW(afgen(values, values, n, 0.5f), rt::RuntimeFailure) << n;
        rt::Array1<real> copy = array_of({5.0f, 1.0f});
        sort(n, copy);  // nothing to sort
        EXPECT_EQ(contents(copy), (std::vector<real>{5.0f, 1.0f})) << n;
    }
}

}  // namespace
