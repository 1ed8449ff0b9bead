#include "postprocess_datasets/postprocess_driver.h"

namespace postprocess_datasets {

void postprocess_driver() {}

}  // namespace postprocess_datasets
