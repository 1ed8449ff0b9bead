#include "generate_datasets/seedgenerator.h"

namespace generate_datasets {

std::int32_t seedgenerator() { return 0; }

}  // namespace generate_datasets
