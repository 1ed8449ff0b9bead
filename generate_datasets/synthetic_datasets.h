// Draws the N synthetic datasets from the fit and writes each of them.
#pragma once

#include "generate_datasets/generation_state.h"

namespace generate_datasets {

// For datasets 1 to nr_of_datasets in turn: every valid mass and
// concentration becomes its fitted value times normal_ran3(1, sd) of its
// series, every missing one missing_value; then the dataset is written
// through write_vkf_file.
void write_synthetic_datasets(GenerationState& state);

}  // namespace generate_datasets
