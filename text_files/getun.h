// Finds a unit number on which no file is open, for the seed files.
#pragma once

#include <cstdint>
#include <string_view>

namespace text_files {

inline constexpr std::int32_t first_free_unit = 100000;
inline constexpr std::int32_t free_unit_limit = 100200;  // not searched itself
inline constexpr std::string_view no_free_unit_message = "cannot find free unit number in GETUN";

// The lowest unit from 100000 to 100199 with no file open; stops the run
// when all are in use.
std::int32_t getun();

}  // namespace text_files
