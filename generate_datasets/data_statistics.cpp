#include "generate_datasets/data_statistics.h"

namespace generate_datasets {

void data_statistics(const std::int32_t&, const std::int32_t&, const rt::Array1<real>&, const rt::Array1<real>&,
                     const rt::Array1<real>&, const rt::Array1<real>&, const bool&, const std::int32_t&, real&,
                     real&) {}

real average(const rt::Array1<real>&, const std::int32_t&) { return 0.0f; }
real stdev(const rt::Array1<real>&, const std::int32_t&) { return 0.0f; }

}  // namespace generate_datasets
