// For tests only: lets one test process write the datasets of several runs.
#pragma once

namespace generate_datasets {

// Makes the next call of write_vkf_file open the batch file again, as the
// first call of a run does.
void reset_write_vkf_file_for_tests();

}  // namespace generate_datasets
