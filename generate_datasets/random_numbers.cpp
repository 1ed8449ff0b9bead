#include "generate_datasets/random_numbers.h"

namespace generate_datasets {

real ran3(std::int32_t&) { return 0.0f; }
real gasdev_ran3(std::int32_t&) { return 0.0f; }
real normal_ran3(const real& mean, const real&) { return mean; }

}  // namespace generate_datasets
