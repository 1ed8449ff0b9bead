// Writes one synthetic dataset's table file and its lines of the batch file
// "run_zolvadis.bat".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

inline constexpr std::int32_t batch_unit = 30001;
inline constexpr std::string_view batch_file_name = "run_zolvadis.bat";

// Writes dataset `dataset` as the table file <stem>.vkf on unit `dataset`:
// the parameter lines, the header lines of "source.vkf", the observation
// rows and "end_table"; then appends the dataset's two commands to the batch
// file, which the first call opens, and after dataset `nr_of_datasets` the
// batch file's closing lines. The table file is closed once written.
// REQUIRES: 1 <= dataset <= 9999; the arrays hold at least `n_obs` and
// `obs_table_line` elements; each header line in `source_text` is already
// the 100-character text that read_source_table keeps, and is written as it
// stands.
void write_vkf_file(const std::int32_t& dataset, const std::int32_t& nr_of_datasets, const std::int32_t& n_obs,
                    const std::int32_t& n_temperature_rows, const rt::Array1<real>& tim,
                    const rt::Array1<real>& tem, const rt::Array1<real>& mr_data,
                    const rt::Array1<real>& cl_data, const rt::Array1<std::int32_t>& rep, const real& DT50Ref,
                    const real& MasIni, const real& KomEql, const real& FacSorNeqEql, const real& CofRatDes,
                    const real& MolEntTra, const std::int32_t& obs_table_line,
                    const rt::Array1<std::string>& source_text);

}  // namespace generate_datasets
