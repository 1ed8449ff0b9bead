/*
 * Returns the lowest unit from first_free_unit below free_unit_limit with no file open; stops the
 * run when none is.
 */
#include "text_files/getun.h"

#include "runtime/failure.h"
#include "runtime/units.h"

namespace text_files {

std::int32_t getun() {
    rt::RoutineScope scope("getun");
    for (std::int32_t unit = first_free_unit; unit < free_unit_limit; ++unit) {
        if (!rt::unit_is_open(unit)) return unit;
    }
    rt::stop(no_free_unit_message);
}

}  // namespace text_files
