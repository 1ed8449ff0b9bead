#include "generate_datasets/run_record.h"

namespace generate_datasets {

void read_run_record(GenerationState&) {}

}  // namespace generate_datasets
