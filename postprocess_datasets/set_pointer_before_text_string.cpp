/*
 * Finds the parameter-table header in a run record and steps back one line, so the driver's next
 * read returns the header itself.
 */
#include "postprocess_datasets/set_pointer_before_text_string.h"

#include "runtime/failure.h"
#include "runtime/units.h"
#include "text_files/identifier_search.h"

namespace postprocess_datasets {

void set_pointer_before_text_string(std::int32_t unit, std::string_view identifier, std::int32_t length) {
    rt::RoutineScope scope("set_pointer_before_text_string");
    text_files::read_to_identifier(unit, identifier, length, text_files::IdentifierMatch::whole,
                                   set_pointer_routine_line);
    // The search has already read the matching line, so this backspace hands it back.
    rt::backspace_unit(unit);
}

}  // namespace postprocess_datasets
