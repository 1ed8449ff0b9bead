// The one stream of random numbers of generate_datasets: Knuth's subtractive
// generator (ran3), normal deviates by the polar method (gasdev_ran3), and
// the entry the rest of the program calls (normal_ran3), which takes the
// seed on its first call.
#pragma once

#include <cstdint>

#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

// A uniform deviate, normally in [0.0, 1.0]. A negative `idum` (or the first
// call) initialises the table from the magnitude of `idum` and sets it to 1.
real ran3(std::int32_t& idum);

// A standard normal deviate. Deviates come in pairs: every second call
// returns the one kept from the call before and draws no uniform.
real gasdev_ran3(std::int32_t& idum);

// mean + sd * z, with z the next standard normal deviate of the stream. The
// first call fetches the seed from seedgenerator (which writes "seed.txt").
real normal_ran3(const real& mean, const real& sd);

}  // namespace generate_datasets
