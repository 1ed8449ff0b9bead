// The main routine of postprocess_datasets: reads N, takes the two fitted
// parameters from the run record of every dataset and has
// "bootstrap_output.txt" written.
#pragma once

#include <cstdint>
#include <string_view>

namespace postprocess_datasets {

inline constexpr std::int32_t nr_of_datasets_unit = 10001;
inline constexpr std::int32_t bootstrap_output_unit = 10004;

inline constexpr std::string_view too_few_datasets_message = "nr of datasets should be at least 2";
// Dataset numbers name the run records by four digits and serve as their
// units, below the fixed units 10001 and 10004.
inline constexpr std::string_view too_many_datasets_message = "nr of datasets should be at most 9999";

// "Parameter", eight blanks, "Estimated": the header of the parameter table.
inline constexpr std::string_view parameter_table_identifier = "Parameter        Estimated";
inline constexpr std::int32_t parameter_table_identifier_length = 26;

void postprocess_driver();

}  // namespace postprocess_datasets
