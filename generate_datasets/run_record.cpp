#include "generate_datasets/run_record.h"

#include <array>

#include "generate_datasets/data_statistics.h"
#include "runtime/column_window.h"
#include "runtime/failure.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"
#include "text_files/identifier_search.h"

namespace generate_datasets {
namespace {

// Both tables are read through a 50-character window of each line: the
// measured and fitted values of a residual line stand in characters 16 to
// 65, the estimate of a parameter row in characters 11 to 60. What lies
// outside the window (names, confidence limits, weights) is never read.
constexpr std::size_t field_width = 50;
constexpr std::size_t residual_field_start = 15;   // character 16
constexpr std::size_t parameter_field_start = 10;  // character 11

using Field = std::array<char, field_width>;

// The window of the next line of "source.rec", padded with blanks when the
// line is short; a number running past the window is cut at its edge.
std::string_view next_field(std::size_t start, Field& field) {
    return rt::column_window(rt::next_line(source_rec_unit), start, field);
}

// Reads the first two values of the next residual line.
void read_residual_line(real& measured, real& fitted) {
    Field field;
    rt::FreeFormatRead values(next_field(residual_field_start, field), source_rec_unit);
    measured = values.real();
    fitted = values.real();
}

real read_parameter_row() {
    Field field;
    return rt::FreeFormatRead(next_field(parameter_field_start, field), source_rec_unit).real();
}

// Positions "source.rec" behind the header line of a table and the line
// after it.
void skip_to_table_rows(std::string_view identifier, std::int32_t length) {
    text_files::find_text_string_anywhere(source_rec_unit, identifier, length);
    rt::next_line(source_rec_unit);
    rt::next_line(source_rec_unit);
}

}  // namespace

void read_run_record(GenerationState& state) {
    rt::RoutineScope scope("read_run_record");

    // Two lines per observation row, mass before concentration. The run
    // record's measured values replace those of "source.vkf".
    skip_to_table_rows(residual_table_identifier, residual_table_identifier_length);
    for (std::int32_t j = 1; j <= state.n_obs; ++j) {
        read_residual_line(state.mr_mea(j), state.mr_fit(j));
        read_residual_line(state.cl_mea(j), state.cl_fit(j));
    }

    const bool write_flag = true;
    data_statistics(state.n_temperature_rows, state.n_obs, state.mr_mea, state.mr_fit, state.cl_mea, state.cl_fit,
                    write_flag, source_output_unit, state.sd_rel_conc, state.sd_rel_mass);

    // The rows stand in a fixed order; names are not checked. MolEntTra is
    // fitted only when the temperature varies.
    skip_to_table_rows(parameter_table_identifier, parameter_table_identifier_length);
    state.FacSorNeqEql = read_parameter_row();
    state.CofRatDes = read_parameter_row();
    state.DT50Ref = read_parameter_row();
    state.MasIni = read_parameter_row();
    state.KomEql = read_parameter_row();
    if (state.n_temperature_rows > 1) state.MolEntTra = read_parameter_row();
}

}  // namespace generate_datasets
