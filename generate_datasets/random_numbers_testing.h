// Seams of the random stream for tests only: its integer-to-uniform step on
// its own, and a way back to the state before the first call, so that each
// test can start from a seed of its own.
#pragma once

#include <cstdint>

#include "runtime/fixed_format_output.h"

namespace generate_datasets {

// The step of ran3 from its integer state `mj` to the uniform deviate:
// `mj` rounded to single precision, times FAC, rounded again.
rt::real ran3_uniform(std::int32_t mj);

// Clears the table of ran3, the waiting deviate of gasdev_ran3 and the
// first-call flag of normal_ran3 (so that it fetches a seed again).
void reset_random_stream_for_testing();

}  // namespace generate_datasets
