#include "postprocess_datasets/postprocess_driver.h"

#include <array>
#include <string>

#include "postprocess_datasets/bootstrap_output.h"
#include "postprocess_datasets/set_pointer_before_text_string.h"
#include "runtime/array1.h"
#include "runtime/column_window.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/fixed_format_output.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"
#include "text_files/open_filename.h"

namespace postprocess_datasets {
namespace {

using rt::real;

// The rows stand in the order FacSorNeqEql, CofRatDes, DT50Ref, MasIni,
// KomEql; all five must be readable, though only the first two are kept.
constexpr std::int32_t parameter_rows = 5;

constexpr std::size_t name_field_width = 12;
constexpr std::size_t numbers_field_width = 53;

// Reads the next line of `unit` as a parameter row: characters 1 to 12 the
// name (not used), then the estimate and its two confidence limits, read
// free-format from characters 13 to 65 only. Returns the estimate.
real read_parameter_row(std::int32_t unit) {
    std::array<char, numbers_field_width> numbers;
    rt::FreeFormatRead row(rt::column_window(rt::next_line(unit), name_field_width, numbers), unit);
    const real estimate = row.real();
    row.real();  // lower confidence limit
    row.real();  // upper confidence limit
    return estimate;
}

}  // namespace

void postprocess_driver() {
    rt::open_unit(nr_of_datasets_unit, "nr_of_datasets.txt");
    rt::next_line(nr_of_datasets_unit);  // line 1 holds no value
    const std::int32_t nr_of_datasets = rt::FreeFormatRead(nr_of_datasets_unit).integer();
    if (nr_of_datasets < 2) rt::stop(too_few_datasets_message);
    if (nr_of_datasets > text_files::max_dataset_number) rt::stop(too_many_datasets_message);
    const std::int32_t listing_step = listing_step_for(nr_of_datasets);

    rt::open_unit(bootstrap_output_unit, "bootstrap_output.txt");

    rt::Array1<std::string> filename_rec;
    rt::Array1<real> fne_opt;
    rt::Array1<real> kd_opt;
    filename_rec.allocate("filename_rec", nr_of_datasets);
    fne_opt.allocate("fne_opt", nr_of_datasets);
    kd_opt.allocate("kd_opt", nr_of_datasets);

    write_header_block(bootstrap_output_unit);

    for (std::int32_t i = 1; i <= nr_of_datasets; ++i) {
        // Written before the run record is opened, so that after a failed
        // run the last progress line names the dataset that ended it.
        std::string progress;
        rt::put_free_integer(progress, i);
        rt::write_console_line(progress);

        text_files::open_filename(i, i, "rec", filename_rec(i));
        set_pointer_before_text_string(i, parameter_table_identifier, parameter_table_identifier_length);
        rt::next_line(i);  // the header line itself
        rt::next_line(i);  // the line below it
        fne_opt(i) = read_parameter_row(i);
        kd_opt(i) = read_parameter_row(i);
        for (std::int32_t row = 3; row <= parameter_rows; ++row) read_parameter_row(i);
        // Nothing reads the run record again; closing it keeps the number of
        // open files small however many datasets there are.
        rt::close_unit(i);

        write_listing_row(bootstrap_output_unit, i, fne_opt(i), kd_opt(i));
    }

    write_closing_sections(bootstrap_output_unit, nr_of_datasets, listing_step, fne_opt, kd_opt);
}

}  // namespace postprocess_datasets
