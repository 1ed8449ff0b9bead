// The seed of the random numbers: from "prescribed_seed.txt" when it exists,
// else from the local time of day; recorded in "seed.txt".
#pragma once

#include <cstdint>

namespace generate_datasets {

std::int32_t seedgenerator();

}  // namespace generate_datasets
