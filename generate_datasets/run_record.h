// Reads the fit's run record "source.rec": the residual table (measured and
// fitted values of both series), then the residual statistics, then the
// estimated-parameter table.
#pragma once

#include <cstdint>
#include <string_view>

#include "generate_datasets/generation_state.h"

namespace generate_datasets {

// The texts that find the two tables, with the lengths the searches take.
inline constexpr std::string_view residual_table_identifier = "Observation            Measured";
inline constexpr std::int32_t residual_table_identifier_length = 31;
inline constexpr std::string_view parameter_table_identifier = "95%";
inline constexpr std::int32_t parameter_table_identifier_length = 3;

// REQUIRES: "source.rec" open on source_rec_unit, "source_output.txt" on
// source_output_unit, the source table read and mr_fit, cl_fit allocated.
void read_run_record(GenerationState& state);

}  // namespace generate_datasets
