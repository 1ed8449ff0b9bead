// Names a dataset's file by its four-digit stem and a three-letter extension
// ("0001.vkf", "0042.rec") and opens it on the caller's unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text_files {

inline constexpr std::int32_t max_dataset_number = 9999;

// The four-digit stem of `number`, 0 to 9999.
std::string dataset_stem(std::int32_t number);

// Puts the eight-character name into `filename` and opens the file on
// `unit`, creating it when it is missing. A number outside 0 to 9999 has no
// stem and ends the run with a diagnostic.
void open_filename(std::int32_t unit, std::int32_t number, std::string_view ext, std::string& filename);

}  // namespace text_files
