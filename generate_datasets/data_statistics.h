// The relative residuals of the mass and concentration series, their listing
// in "source_output.txt" and their standard deviations about zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

// Header blocks of "source_output.txt", one free-format line each.
inline constexpr std::string_view mass_header_lines[] = {
    "Generate generic datasets model version: 1.0.0",
    "Model date: 12 April 2021",
    "Differences between fitted and measured masses",
    "# column 1: sequence number",
    "# column 2: relative differences between fitted and measured masses",
    "# column 3: measured masses",
    "# column 4: fitted masses",
};
inline constexpr std::string_view concentration_header_lines[] = {
    "Differences between fitted and measured concentrations in liquid phase",
    "# column 1: sequence number",
    "# column 2: relative differences between fitted and measured concentrations",
    "# column 3: measured concentrations",
    "# column 4: fitted concentrations",
};

// The closing lines: each text is followed by the deviation in F10.4.
inline constexpr std::string_view mass_closing_text =
    "Standard deviation of relative differences of masses         = ";
inline constexpr std::string_view concentration_closing_text =
    "Standard deviation of relative differences of concentrations = ";

// Lists the relative differences (measured - fitted) / fitted of the valid
// observations of both series on `unit` and returns their deviations about
// zero. The divisor is the series' count less 2.5, or less 3.0 when the fit
// has a sixth parameter (more than one temperature row). With `write_flag`
// false only the mass block is listed.
// REQUIRES: the four arrays hold n_obs values each; `unit` is open.
void data_statistics(const std::int32_t& n_temperature_rows, const std::int32_t& n_obs,
                     const rt::Array1<real>& mr_mea, const rt::Array1<real>& mr_fit,
                     const rt::Array1<real>& cl_mea, const rt::Array1<real>& cl_fit, const bool& write_flag,
                     const std::int32_t& unit, real& sd_rel_conc, real& sd_rel_mass);

// General helpers of the module; the programs do not call them.

// Mean of entries 1 to n.
real average(const rt::Array1<real>& real_array, const std::int32_t& n);
// Sample standard deviation of entries 1 to n (divisor n - 1).
real stdev(const rt::Array1<real>& real_array, const std::int32_t& n);

}  // namespace generate_datasets
