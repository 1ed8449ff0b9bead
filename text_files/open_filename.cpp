/*
 * Builds a dataset's file name from a zero-padded four-digit stem, a dot and at most three
 * extension characters, then opens it on the given unit.
 */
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
    // The number's own digits after as many zeros as make four.
    const int digits = number < 10 ? 1 : number < 100 ? 2 : number < 1000 ? 3 : 4;
    // For 42, digits is 2, so the stem starts as "00" before the number's two digits.
    std::string stem(static_cast<std::size_t>(4 - digits), '0');
    rt::put_integer(stem, number, digits);
    return stem;
}

void open_filename(std::int32_t unit, std::int32_t number, std::string_view ext, std::string& filename) {
    rt::RoutineScope scope("open_filename");
    filename = dataset_stem(number);
    filename += '.';
    // A longer extension is cut, so "text" gives "0042.tex"; a shorter one gives a shorter name.
    filename += ext.substr(0, 3);
    rt::open_unit(unit, filename);
}

}  // namespace text_files
