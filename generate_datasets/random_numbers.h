// The one stream of random numbers of generate_datasets: Knuth's subtractive
// generator (ran3), normal deviates by the polar method (gasdev_ran3), and
// the entry the rest of the program calls (normal_ran3), which takes the
// seed on its first call.
#pragma once

#include <cstdint>

#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

real ran3(std::int32_t& idum);
real gasdev_ran3(std::int32_t& idum);
real normal_ran3(const real& mean, const real& sd);

}  // namespace generate_datasets
