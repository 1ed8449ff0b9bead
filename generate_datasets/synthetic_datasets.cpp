#include "generate_datasets/synthetic_datasets.h"

namespace generate_datasets {

void write_synthetic_datasets(GenerationState&) {}

}  // namespace generate_datasets
