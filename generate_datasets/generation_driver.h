// The main routine of generate_datasets: opens the fixed files, reads and
// checks N, and runs the phases in their order.
#pragma once

#include <string_view>

namespace generate_datasets {

inline constexpr std::string_view unacceptable_n_message = "Unacceptable number of datasets";
inline constexpr int min_datasets = 2;
inline constexpr int max_datasets = 9999;

void generation_driver();

}  // namespace generate_datasets
