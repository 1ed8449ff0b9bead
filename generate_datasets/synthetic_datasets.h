// Draws the N synthetic datasets from the fit and writes each of them.
#pragma once

#include "generate_datasets/generation_state.h"

namespace generate_datasets {

void write_synthetic_datasets(GenerationState& state);

}  // namespace generate_datasets
