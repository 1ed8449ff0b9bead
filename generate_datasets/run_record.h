// Reads the fit's run record "source.rec": the residual table (measured and
// fitted values of both series), then the residual statistics, then the
// estimated-parameter table.
#pragma once

#include "generate_datasets/generation_state.h"

namespace generate_datasets {

// REQUIRES: "source.rec" open on source_rec_unit, "source_output.txt" on
// source_output_unit, the source table read and mr_fit, cl_fit allocated.
void read_run_record(GenerationState& state);

}  // namespace generate_datasets
