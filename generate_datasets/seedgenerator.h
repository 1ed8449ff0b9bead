// The seed of the random numbers: from "prescribed_seed.txt" when it exists,
// else from the local time of day; recorded in "seed.txt".
#pragma once

#include <cstdint>
#include <string_view>

namespace generate_datasets {

inline constexpr std::string_view prescribed_seed_file = "prescribed_seed.txt";
inline constexpr std::string_view seed_file = "seed.txt";
inline constexpr std::string_view seed_label = "seedgenerator =";

// Returns the seed and writes it to "seed.txt" as one line. The seed file
// (and the prescribed seed file, when read) stays open to the end of the run.
// Called once per run, just before the first random number is drawn.
std::int32_t seedgenerator();

}  // namespace generate_datasets
