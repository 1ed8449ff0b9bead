#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generate_datasets/random_numbers.h"
#include "generate_datasets/random_numbers_testing.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using generate_datasets::gasdev_ran3;
using generate_datasets::normal_ran3;
using generate_datasets::ran3;
using generate_datasets::ran3_uniform;
using test_support::crlf;
using test_support::InFolder;
using test_support::ScratchFolder;

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A second route to the generator: 64-bit integers with the 32-bit
// wrap-around emulated explicitly, and the uniform taken through double,
// where the product of two single-precision values is exact before it is
// rounded once to single precision.
namespace reference {

constexpr std::int64_t two_to_32 = 4294967296;
constexpr std::int64_t two_to_31 = 2147483648;
constexpr std::int64_t modulus = 1000000000;

std::int64_t wrap32(std::int64_t value) {
    std::int64_t shifted = (value + two_to_31) % two_to_32;
    if (shifted < 0) shifted += two_to_32;
    return shifted - two_to_31;
}

std::int64_t start_mj(std::int64_t seed) {
    const std::int64_t magnitude = wrap32(seed < 0 ? -seed : seed);
    const std::int64_t mj = wrap32(161803398 - magnitude);
    const std::int64_t remainder = (mj < 0 ? -mj : mj) % modulus;
    return mj < 0 ? -remainder : remainder;
}

// The integer states of the first `count` draws after initialising from `mj`.
std::vector<std::int64_t> draws_from(std::int64_t mj, int count) {
    std::vector<std::int64_t> ma(56, 0);
    ma[55] = mj;
    std::int64_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
        const int ii = (21 * i) % 55;
        ma[static_cast<std::size_t>(ii)] = mk;
        mk = wrap32(mj - mk);
        if (mk < 0) mk = wrap32(mk + modulus);
        mj = ma[static_cast<std::size_t>(ii)];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t i = 1; i <= 55; ++i) {
            ma[i] = wrap32(ma[i] - ma[1 + (i + 30) % 55]);
            if (ma[i] < 0) ma[i] = wrap32(ma[i] + modulus);
        }
    }
    std::vector<std::int64_t> out;
    std::size_t next = 0;
    std::size_t nextp = 31;
    for (int k = 0; k < count; ++k) {
        next = next == 55 ? 1 : next + 1;
        nextp = nextp == 55 ? 1 : nextp + 1;
        std::int64_t drawn = wrap32(ma[next] - ma[nextp]);
        if (drawn < 0) drawn = wrap32(drawn + modulus);
        ma[next] = drawn;
        out.push_back(drawn);
    }
    return out;
}

float uniform(std::int64_t mj) {
    const float fac = static_cast<float>(1.0e-9);
    const float converted = static_cast<float>(static_cast<double>(mj));
    return static_cast<float>(static_cast<double>(converted) * static_cast<double>(fac));
}

std::vector<float> uniforms(std::int64_t seed, int count) {
    std::vector<float> out;
    for (std::int64_t mj : draws_from(start_mj(seed), count)) out.push_back(uniform(mj));
    return out;
}

}  // namespace reference

class RandomStream : public ::testing::Test {
protected:
    void SetUp() override { generate_datasets::reset_random_stream_for_testing(); }
    void TearDown() override { generate_datasets::reset_random_stream_for_testing(); }

    static std::vector<float> fresh_uniforms(std::int32_t seed, int count) {
        generate_datasets::reset_random_stream_for_testing();
        std::vector<float> out;
        std::int32_t idum = seed;
        for (int k = 0; k < count; ++k) out.push_back(ran3(idum));
        return out;
    }
};

TEST_F(RandomStream, FacIsTheSinglePrecisionValueNearestToOneBillionth) {
    EXPECT_EQ(bits(ran3_uniform(1)), 0x3089705Fu);
    EXPECT_EQ(bits(ran3_uniform(0)), 0u);
}

// The integer state converts to exactly 1.0 and exactly 0.5 on whole ranges
// below 1E9 and around 5E8, and to other values just outside them. (Above
// 999999999, which a seed of magnitude up to 161803398 never reaches, the
// conversion still gives 1.0.)
TEST_F(RandomStream, UniformIsExactlyOneOrHalfOnTheirRanges) {
    struct Range {
        std::int32_t first;
        std::int32_t last;
        std::int32_t probe_last;
        float value;
    };
    const Range ranges[] = {{999999968, 999999999, 999999999, 1.0f}, {499999984, 500000047, 500000087, 0.5f}};
    for (const Range& range : ranges) {
        for (std::int32_t mj = range.first - 40; mj <= range.probe_last; ++mj) {
            const bool inside = mj >= range.first && mj <= range.last;
            EXPECT_EQ(ran3_uniform(mj) == range.value, inside) << "mj " << mj;
        }
    }
}

TEST_F(RandomStream, Ran3MatchesSecondRouteAndPinnedBits) {
    struct Case {
        std::int32_t seed;
        std::uint32_t first_bits;
        std::uint32_t second_bits;
    };
    // Pinned from a third computation outside this code base (arbitrary
    // precision integers, single-precision rounding by packing).
    const Case cases[] = {
        {12345, 0x3F5C50B7u, 0x3F6CEB41u},
        {0, 0x3F08AF3Bu, 0x3EA56169u},
        {-2147483648, 0x3F191EB0u, 0x3EBE5F3Bu},
        {161803399, 0x3EC17DE2u, 0x3E270E06u},  // starts from a negative mj
        {2147483647, 0x3F55754Cu, 0x3F7ACE45u},
        {-8643457, 0x3F742E9Fu, 0x3ECDE55Fu},
    };
    const int count = 500;
    for (const Case& c : cases) {
        const std::vector<float> expected = reference::uniforms(c.seed, count);
        const std::vector<float> drawn = fresh_uniforms(c.seed, count);
        EXPECT_EQ(bits(drawn[0]), c.first_bits) << "seed " << c.seed;
        EXPECT_EQ(bits(drawn[1]), c.second_bits) << "seed " << c.seed;
        EXPECT_EQ(bits(expected[0]), c.first_bits) << "seed " << c.seed;
        EXPECT_EQ(bits(expected[1]), c.second_bits) << "seed " << c.seed;
        for (int k = 0; k < count; ++k) {
            ASSERT_EQ(bits(drawn[static_cast<std::size_t>(k)]), bits(expected[static_cast<std::size_t>(k)]))
                << "seed " << c.seed << ", draw " << k + 1;
        }
    }
}

TEST_F(RandomStream, OnlyTheSeedMagnitudeCounts) {
    const int count = 300;
    EXPECT_EQ(fresh_uniforms(12345, count), fresh_uniforms(-12345, count));
    EXPECT_EQ(fresh_uniforms(2147483647, count), fresh_uniforms(-2147483647, count));
    // Its magnitude wraps to itself; the stream is still defined and repeats.
    EXPECT_EQ(fresh_uniforms(-2147483648, count), fresh_uniforms(-2147483648, count));
    EXPECT_NE(fresh_uniforms(12345, count), fresh_uniforms(12346, count));
}

TEST_F(RandomStream, SeedZeroStartsFromMseed) {
    const int count = 100;
    std::vector<float> expected;
    for (std::int64_t mj : reference::draws_from(161803398, count)) expected.push_back(reference::uniform(mj));
    EXPECT_EQ(fresh_uniforms(0, count), expected);
}

TEST_F(RandomStream, InitialisationSetsIdumToOneAndANegativeIdumRestarts) {
    const std::vector<float> expected = reference::uniforms(777, 3);
    std::int32_t idum = -777;
    EXPECT_EQ(ran3(idum), expected[0]);
    EXPECT_EQ(idum, 1);
    EXPECT_EQ(ran3(idum), expected[1]);
    idum = -777;
    EXPECT_EQ(ran3(idum), expected[0]);
    EXPECT_EQ(ran3(idum), expected[1]);
    EXPECT_EQ(ran3(idum), expected[2]);
}

// Deviates worked out outside this code base from the pinned uniforms:
// every step in exact arithmetic, rounded once to single precision, the
// logarithm to 80 digits before its rounding.
//
// Seed 12345:
//   u1 0x3F5C50B7 (0.86060661), u2 0x3F6CEB41 (0.92546469):
//     x1 = 2 u1 - 1 = 0x3F38A16E, x2 = 0x3F59D682, rsq = x1 x1 + x2 x2 =
//     0x3F9F42E8 (1.2442293) >= 1: drawn again.
//   u3 0x3ED60C27 (0.41806147), u4 0x3E944B61 (0.28963760):
//     x1 = 0xBE27CF64 (-0.16387707), x2 = 0xBED7693E (-0.42072481),
//     rsq = 0x3E50C200 (0.20386505); ln rsq = -1.5902970174...,
//     0xBFCB8EDA; twice that 0xC04B8EDA; / rsq 0xC1799F9C;
//     fac = sqrt(-that) = 0x407CCAA8 (3.9498692);
//     deviate 1 = x2 fac = 0xBFD4B61F (-1.6618079), deviate 2 = x1 fac =
//     0xBF25B4FE (-0.64729297).
//   u5 0x3E11A915, u6 0x3EE6338C: x1 0xBF372B76, x2 0xBDCE63A0,
//     rsq 0x3F05A8BC (0.52210593); ln 0xBF265ED9; fac 0x3FC9F594;
//     deviates 3 and 4: 0xBE22D235 (-0.15900500), 0xBF9080D6 (-1.1289318).
// Seed 2147483647 starts from a negative mj:
//   deviates 11 and 12: after 12 uniforms, the pairs (13, 14) and (15, 16)
//     fall outside the circle and u17 = 0xBF4BC736 (-0.79600847) lies below
//     0 (rsq 0x40E19229, 7.0490918); u19 0x3F551E56, u20 0x3EBE65B9: x1
//     0x3F2A3CAC, x2 0xBE83348E, rsq 0x3F020458 (0.50787878); ln 0xBF2D7175;
//     twice 0xBFAD7175; / rsq 0xC02AC0A7; fac 0x3FD11362; deviates
//     0xBED64FAE (-0.41857666), 0x3F8B086C (1.0861945).
//   deviates 31 and 32: u41 = 0x3FA6D7A2 (1.3034556) lies above 1 (rsq
//     0x4049BA10, 3.1519814); u43 0x3E3E6055, u44 0x3EF7D5D8: x1 0xBF20CFD6,
//     x2 0xBD02A280, rsq 0x3ECA8E3B (0.39561638); ln 0xBF6D6435; twice
//     0xBFED6435; / rsq 0xC096037F; fac 0x400A9204; deviates 0xBD8D6C37
//     (-0.069054060), 0xBFAE1785 (-1.3600928).
constexpr std::uint32_t seed_12345_deviates[] = {0xBFD4B61Fu, 0xBF25B4FEu, 0xBE22D235u, 0xBF9080D6u};

TEST_F(RandomStream, GasdevMatchesDeviatesWorkedOutStepByStep) {
    const struct {
        std::int32_t seed;
        std::size_t number;  // from 1
        std::uint32_t deviate;
    } cases[] = {
        {12345, 1, seed_12345_deviates[0]}, {12345, 2, seed_12345_deviates[1]},
        {12345, 3, seed_12345_deviates[2]}, {12345, 4, seed_12345_deviates[3]},
        {2147483647, 11, 0xBED64FAEu},      {2147483647, 12, 0x3F8B086Cu},
        {2147483647, 31, 0xBD8D6C37u},      {2147483647, 32, 0xBFAE1785u},
    };
    for (const auto& c : cases) {
        generate_datasets::reset_random_stream_for_testing();
        std::int32_t idum = c.seed;
        float z = 0.0f;
        for (std::size_t k = 1; k <= c.number; ++k) z = gasdev_ran3(idum);
        EXPECT_EQ(bits(z), c.deviate) << "seed " << c.seed << ", deviate " << c.number;
    }
}

// Probing the uniform stream with ran3 after some calls of gasdev_ran3 shows
// how many uniforms those calls drew: the first call four (one pair drawn
// again), the second none, the third two, the fourth none.
TEST_F(RandomStream, GasdevDrawsPairsAndKeepsTheSecondDeviate) {
    const std::int32_t seed = 12345;
    const std::vector<float> u = reference::uniforms(seed, 10);
    const std::size_t uniforms_used[] = {4, 4, 6, 6};
    for (std::size_t calls = 1; calls <= 4; ++calls) {
        generate_datasets::reset_random_stream_for_testing();
        std::int32_t idum = seed;
        for (std::size_t k = 0; k < calls; ++k) gasdev_ran3(idum);
        EXPECT_EQ(bits(ran3(idum)), bits(u[uniforms_used[calls - 1]])) << "after " << calls << " calls";
    }
}

// Seed 2147483647 starts from a negative mj; its 17th uniform lies below 0
// and its 41st above 1. Their pairs are drawn again, and no deviate is
// anything but a finite number.
TEST_F(RandomStream, GasdevDiscardsPairsWithAUniformOutsideTheUnitInterval) {
    const std::int32_t seed = 2147483647;
    const std::vector<float> u = reference::uniforms(seed, 50);
    ASSERT_LT(u[16], 0.0f);
    ASSERT_GT(u[40], 1.0f);
    std::int32_t idum = seed;
    for (int k = 1; k <= 40; ++k) EXPECT_TRUE(std::isfinite(gasdev_ran3(idum))) << "deviate " << k;
}

class NormalRan3 : public RandomStream {
protected:
    ScratchFolder folder;
};

// The first call takes the seed and records it; later calls do not look at
// the seed files again.
TEST_F(NormalRan3, FetchesTheSeedOnTheFirstCallOnly) {
    folder.write("prescribed_seed.txt", crlf({"12345"}));
    InFolder in(folder);
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), seed_12345_deviates[0]);
    rt::close_all_units();
    EXPECT_EQ(folder.read("seed.txt"), crlf({" seedgenerator =       12345"}));
    folder.write("prescribed_seed.txt", crlf({"999"}));
    std::filesystem::remove(folder.path() / "seed.txt");
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), seed_12345_deviates[1]);
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), seed_12345_deviates[2]);
    EXPECT_FALSE(folder.exists("seed.txt"));
}

TEST_F(NormalRan3, ScalesAndShiftsInSinglePrecision) {
    folder.write("prescribed_seed.txt", crlf({"-12345"}));
    InFolder in(folder);
    const float mean = 1.0f;
    const float sd = 0.3f;
    const float product = sd * std::bit_cast<float>(seed_12345_deviates[0]);
    EXPECT_EQ(bits(normal_ran3(mean, sd)), bits(mean + product));
    // A zero standard deviation gives the mean itself, and still uses up a
    // deviate of the stream.
    EXPECT_EQ(bits(normal_ran3(0.7f, 0.0f)), bits(0.7f));
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), seed_12345_deviates[2]);
    // Nothing bounds the result: a large spread can turn it negative.
    const float wide = 1000.0f * std::bit_cast<float>(seed_12345_deviates[3]);
    const float result = normal_ran3(1.0f, 1000.0f);
    EXPECT_EQ(bits(result), bits(1.0f + wide));
    EXPECT_LT(result, 0.0f);
}

}  // namespace
