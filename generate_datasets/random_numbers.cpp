#include "generate_datasets/random_numbers.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>

#include "generate_datasets/random_numbers_testing.h"
#include "generate_datasets/seedgenerator.h"
#include "runtime/failure.h"

// Every real operation of the stream must be rounded to single precision by
// itself; a wider evaluation (x87) would change the deviates.
static_assert(FLT_EVAL_METHOD == 0, "single-precision operations must not be evaluated wider");

namespace generate_datasets {
namespace {

constexpr std::int32_t MBIG = 1000000000;
constexpr std::int32_t MSEED = 161803398;
constexpr std::int32_t MZ = 0;
// The single-precision value nearest to 1/MBIG, fixed by its bits so that no
// compiler's decimal conversion can move it.
constexpr real FAC = std::bit_cast<real>(std::uint32_t{0x3089705F});

// The generator's integers wrap around in 32 bits. Signed overflow is
// undefined in C++, so the wrap is done on unsigned values and converted
// back (a modular conversion since C++20).
std::int32_t wrapped_sum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapped_difference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The magnitude of -2147483648 wraps to -2147483648 itself.
std::int32_t wrapped_magnitude(std::int32_t a) { return a < 0 ? wrapped_difference(0, a) : a; }

// The state of the stream lives for the whole run; nothing resets it except
// the tests' reset.
struct Ran3State {
    std::array<std::int32_t, 56> ma{};  // entries 1 to 55; entry 0 is not used
    std::int32_t inext = 0;
    std::int32_t inextp = 0;
    std::int32_t iff = 0;
};

struct GasdevState {
    bool iset = false;
    real gset = 0.0f;
};

struct NormalState {
    bool first_call = true;
    std::int32_t idum = 0;
};

Ran3State ran3_state;
GasdevState gasdev_state;
NormalState normal_state;

void initialise_table(std::int32_t& idum) {
    std::array<std::int32_t, 56>& ma = ran3_state.ma;
    ran3_state.iff = 1;
    std::int32_t mj = wrapped_difference(MSEED, wrapped_magnitude(idum));
    mj %= MBIG;  // keeps the sign of the dividend: negative for a seed beyond MSEED
    ma[55] = mj;
    std::int32_t mk = 1;
    for (std::int32_t i = 1; i <= 54; ++i) {
        const std::int32_t ii = (21 * i) % 55;
        ma[static_cast<std::size_t>(ii)] = mk;
        mk = wrapped_difference(mj, mk);
        if (mk < MZ) mk = wrapped_sum(mk, MBIG);
        mj = ma[static_cast<std::size_t>(ii)];
    }
    // Later entries of a pass see the ones already changed in the same pass.
    for (int pass = 1; pass <= 4; ++pass) {
        for (std::size_t i = 1; i <= 55; ++i) {
            ma[i] = wrapped_difference(ma[i], ma[1 + (i + 30) % 55]);
            if (ma[i] < MZ) ma[i] = wrapped_sum(ma[i], MBIG);
        }
    }
    ran3_state.inext = 0;
    ran3_state.inextp = 31;
    idum = 1;
}

}  // namespace

real ran3_uniform(std::int32_t mj) { return static_cast<real>(mj) * FAC; }

real ran3(std::int32_t& idum) {
    rt::RoutineScope scope("ran3");
    if (idum < 0 || ran3_state.iff == 0) initialise_table(idum);
    if (++ran3_state.inext == 56) ran3_state.inext = 1;
    if (++ran3_state.inextp == 56) ran3_state.inextp = 1;
    std::int32_t& entry = ran3_state.ma[static_cast<std::size_t>(ran3_state.inext)];
    std::int32_t mj = wrapped_difference(entry, ran3_state.ma[static_cast<std::size_t>(ran3_state.inextp)]);
    if (mj < MZ) mj = wrapped_sum(mj, MBIG);
    entry = mj;
    return ran3_uniform(mj);
}

real gasdev_ran3(std::int32_t& idum) {
    rt::RoutineScope scope("gasdev_ran3");
    if (gasdev_state.iset) {
        gasdev_state.iset = false;
        return gasdev_state.gset;
    }
    real x1 = 0.0f;
    real x2 = 0.0f;
    real rsq = 0.0f;
    // A pair outside the unit circle, or at its centre, would leave the
    // logarithm or the division undefined: draw it again.
    do {
        const real r1 = ran3(idum);
        x1 = (r1 + r1) - 1.0f;
        const real r2 = ran3(idum);
        x2 = (r2 + r2) - 1.0f;
        rsq = x1 * x1 + x2 * x2;
    } while (rsq >= 1.0f || rsq == 0.0f);
    const real log_rsq = std::log(rsq);
    const real fac = std::sqrt(-((log_rsq + log_rsq) / rsq));
    gasdev_state.gset = x1 * fac;
    gasdev_state.iset = true;
    return x2 * fac;
}

real normal_ran3(const real& mean, const real& sd) {
    rt::RoutineScope scope("normal_ran3");
    if (normal_state.first_call) {
        normal_state.idum = seedgenerator();
        normal_state.first_call = false;
    }
    const real z = gasdev_ran3(normal_state.idum);
    return mean + (sd * z);
}

void reset_random_stream_for_testing() {
    ran3_state = Ran3State{};
    gasdev_state = GasdevState{};
    normal_state = NormalState{};
}

}  // namespace generate_datasets
