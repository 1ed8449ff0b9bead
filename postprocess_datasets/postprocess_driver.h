// The main routine of postprocess_datasets.
#pragma once

namespace postprocess_datasets {

void postprocess_driver();

}  // namespace postprocess_datasets
