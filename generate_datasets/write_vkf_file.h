// Writes one synthetic dataset's table file and its lines of the batch file
// "run_zolvadis.bat".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

void write_vkf_file(const std::int32_t& dataset, const std::int32_t& nr_of_datasets, const std::int32_t& n_obs,
                    const std::int32_t& n_temperature_rows, const rt::Array1<real>& tim,
                    const rt::Array1<real>& tem, const rt::Array1<real>& mr_data,
                    const rt::Array1<real>& cl_data, const rt::Array1<std::int32_t>& rep, const real& DT50Ref,
                    const real& MasIni, const real& KomEql, const real& FacSorNeqEql, const real& CofRatDes,
                    const real& MolEntTra, const std::int32_t& obs_table_line,
                    const rt::Array1<std::string>& source_text);

}  // namespace generate_datasets
