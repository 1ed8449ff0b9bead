/*
 * Builds the index_out_of_bounds diagnostic, such as "index 0 outside 1 to 5 of array p".
 */
#include "runtime/array1.h"

namespace rt {

void fail_index_outside(const char* name, std::int32_t i, std::int32_t size) {
    fail(ExitStatus::index_out_of_bounds,
         "index " + std::to_string(i) + " outside 1 to " + std::to_string(size) + " of array " + name);
}

}  // namespace rt
