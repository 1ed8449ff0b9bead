// The relative residuals of the mass and concentration series, their listing
// in "source_output.txt" and their standard deviations about zero.
#pragma once

#include <cstdint>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

void data_statistics(const std::int32_t& n_temperature_rows, const std::int32_t& n_obs,
                     const rt::Array1<real>& mr_mea, const rt::Array1<real>& mr_fit,
                     const rt::Array1<real>& cl_mea, const rt::Array1<real>& cl_fit, const bool& write_flag,
                     const std::int32_t& unit, real& sd_rel_conc, real& sd_rel_mass);

// General helpers of the module; the programs do not call them.
real average(const rt::Array1<real>& real_array, const std::int32_t& n);
real stdev(const rt::Array1<real>& real_array, const std::int32_t& n);

}  // namespace generate_datasets
