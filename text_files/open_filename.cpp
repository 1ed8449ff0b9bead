#include "text_files/open_filename.h"

#include "runtime/failure.h"
#include "runtime/fixed_format_output.h"
#include "runtime/units.h"

namespace text_files {

std::string dataset_stem(std::int32_t number) {
    if (number < 0 || number > max_dataset_number) {
        rt::fail(rt::ExitStatus::index_out_of_bounds,
                 "dataset number " + std::to_string(number) + " outside 0 to 9999 has no file name");
    }
    std::string stem;
    if (number < 10) {
        stem = "000";
        rt::put_integer(stem, number, 1);
    } else if (number < 100) {
        stem = "00";
        rt::put_integer(stem, number, 2);
    } else if (number < 1000) {
        stem = "0";
        rt::put_integer(stem, number, 3);
    } else {
        rt::put_integer(stem, number, 4);
    }
    return stem;
}

void open_filename(std::int32_t unit, std::int32_t number, std::string_view ext, std::string& filename) {
    rt::RoutineScope scope("open_filename");
    filename = dataset_stem(number);
    filename += '.';
    filename += ext.substr(0, 3);
    rt::open_unit(unit, filename);
}

}  // namespace text_files
