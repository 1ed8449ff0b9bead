#include "postprocess_datasets/set_pointer_before_text_string.h"

#include "runtime/failure.h"
#include "runtime/units.h"
#include "text_files/identifier_search.h"

namespace postprocess_datasets {

void set_pointer_before_text_string(std::int32_t unit, std::string_view identifier_text, std::int32_t length) {
    rt::RoutineScope scope("set_pointer_before_text_string");
    const std::string_view identifier = text_files::identifier_of(identifier_text, length);
    // Every search starts at the first line, whatever was read before.
    rt::rewind_unit(unit);
    for (;;) {
        std::string_view line;
        const rt::ReadStatus status = rt::read_line(unit, line);
        if (status == rt::ReadStatus::end_of_file) {
            text_files::identifier_not_found(identifier, unit, set_pointer_routine_line);
        }
        // A failed read does not move the file on, so reading on would fail
        // for ever: end the run with the read diagnostic.
        if (status == rt::ReadStatus::failure) rt::fail_read(unit, status);
        if (text_files::buffer_holds(line, identifier)) break;
    }
    rt::backspace_unit(unit);
}

}  // namespace postprocess_datasets
