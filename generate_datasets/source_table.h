// Reads the fit's table file "source.vkf": line count and last-line check,
// the header lines, the observation rows, the replicate-set test and the
// count of temperature rows.
#pragma once

#include <string_view>

#include "generate_datasets/generation_state.h"

namespace generate_datasets {

inline constexpr std::string_view last_line_message =
    " error: last line of vkf file should be \"end_table\" (check whether there are empty lines below)";
inline constexpr std::string_view num_rep_set_message =
    "NumRepSet does not correspond with number of datasets in table Observations";
inline constexpr std::string_view no_observation_rows_message =
    " error: table Observations in vkf file has no observation rows";

// REQUIRES: "source.vkf" open on source_vkf_unit.
void read_source_table(GenerationState& state);

}  // namespace generate_datasets
