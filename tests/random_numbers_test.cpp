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

// The polar method on the reference uniforms: the deviates in the order
// they are returned, and after each the number of uniforms used so far.
struct Deviates {
    std::vector<float> values;
    std::vector<std::size_t> uniforms_used;
};

Deviates polar(const std::vector<float>& u, int count) {
    Deviates d;
    std::size_t used = 0;
    while (static_cast<int>(d.values.size()) < count) {
        float x1 = 0.0f;
        float x2 = 0.0f;
        float rsq = 0.0f;
        for (;;) {
            x1 = 2.0f * u.at(used) - 1.0f;
            x2 = 2.0f * u.at(used + 1) - 1.0f;
            used += 2;
            const float x1_squared = x1 * x1;
            const float x2_squared = x2 * x2;
            rsq = x1_squared + x2_squared;
            if (rsq > 0.0f && rsq < 1.0f) break;
        }
        const float log_rsq = std::log(rsq);
        const float fac = std::sqrt(-(2.0f * log_rsq / rsq));
        d.values.push_back(x2 * fac);
        d.uniforms_used.push_back(used);
        d.values.push_back(x1 * fac);
        d.uniforms_used.push_back(used);
    }
    return d;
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

// Probing the uniform stream with ran3 after some calls of gasdev_ran3 shows
// how many uniforms those calls drew: two or more on the first call, none on
// the second, two or more again on the third.
TEST_F(RandomStream, GasdevDrawsPairsAndKeepsTheSecondDeviate) {
    const std::int32_t seed = 12345;
    const std::vector<float> u = reference::uniforms(seed, 200);
    const reference::Deviates expected = reference::polar(u, 4);
    for (std::size_t calls = 1; calls <= 4; ++calls) {
        generate_datasets::reset_random_stream_for_testing();
        std::int32_t idum = seed;
        for (std::size_t k = 0; k < calls; ++k) {
            EXPECT_EQ(bits(gasdev_ran3(idum)), bits(expected.values[k])) << "call " << k + 1;
        }
        const std::size_t used = expected.uniforms_used[calls - 1];
        EXPECT_EQ(bits(ran3(idum)), bits(u[used])) << "after " << calls << " calls";
    }
    EXPECT_GE(expected.uniforms_used[0], 2u);
    EXPECT_EQ(expected.uniforms_used[1], expected.uniforms_used[0]);
    EXPECT_GE(expected.uniforms_used[2], expected.uniforms_used[1] + 2);
}

// Seed 2147483647 starts from a negative mj; its 17th uniform lies below 0
// and its 41st above 1. Their pairs are drawn again.
TEST_F(RandomStream, GasdevDiscardsPairsWithAUniformOutsideTheUnitInterval) {
    const std::int32_t seed = 2147483647;
    const std::vector<float> u = reference::uniforms(seed, 400);
    ASSERT_LT(u[16], 0.0f);
    ASSERT_GT(u[40], 1.0f);
    const int count = 40;
    const reference::Deviates expected = reference::polar(u, count);
    ASSERT_GT(expected.uniforms_used.back(), 42u);
    std::int32_t idum = seed;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        const float z = gasdev_ran3(idum);
        EXPECT_TRUE(std::isfinite(z)) << "deviate " << k + 1;
        EXPECT_EQ(bits(z), bits(expected.values[k])) << "deviate " << k + 1;
    }
}

class NormalRan3 : public RandomStream {
protected:
    ScratchFolder folder;
};

// The first call takes the seed and records it; later calls do not look at
// the seed files again.
TEST_F(NormalRan3, FetchesTheSeedOnTheFirstCallOnly) {
    folder.write("prescribed_seed.txt", crlf({"12345"}));
    const reference::Deviates z = reference::polar(reference::uniforms(12345, 100), 3);
    InFolder in(folder);
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), bits(z.values[0]));
    rt::close_all_units();
    EXPECT_EQ(folder.read("seed.txt"), crlf({" seedgenerator =       12345"}));
    folder.write("prescribed_seed.txt", crlf({"999"}));
    std::filesystem::remove(folder.path() / "seed.txt");
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), bits(z.values[1]));
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), bits(z.values[2]));
    EXPECT_FALSE(folder.exists("seed.txt"));
}

TEST_F(NormalRan3, ScalesAndShiftsInSinglePrecision) {
    folder.write("prescribed_seed.txt", crlf({"-12345"}));
    const reference::Deviates z = reference::polar(reference::uniforms(12345, 100), 4);
    InFolder in(folder);
    const float mean = 1.0f;
    const float sd = 0.3f;
    const float product = sd * z.values[0];
    EXPECT_EQ(bits(normal_ran3(mean, sd)), bits(mean + product));
    // A zero standard deviation gives the mean itself, and still uses up a
    // deviate of the stream.
    EXPECT_EQ(bits(normal_ran3(0.7f, 0.0f)), bits(0.7f));
    EXPECT_EQ(bits(normal_ran3(0.0f, 1.0f)), bits(z.values[2]));
    // Nothing bounds the result: a large spread can turn it negative.
    const float wide = 1000.0f * z.values[3];
    const float result = normal_ran3(1.0f, 1000.0f);
    EXPECT_EQ(bits(result), bits(1.0f + wide));
    EXPECT_LT(result, 0.0f);
}

}  // namespace
