/*
 * Reads the table file on source_vkf_unit in a fixed order of steps that share one read position.
 * The line count comes first, because both the last-line check and the number of observation rows
 * derive from it. copy_header rewinds the unit and stops right behind the "table Observations"
 * line, so read_observation_rows must follow it directly and reads its rows from there. The
 * replicate-set test and the temperature count then find their places by text search.
 */
#include "generate_datasets/source_table.h"

#include <array>

#include "runtime/column_window.h"
#include "runtime/failure.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"
#include "text_files/identifier_search.h"

namespace generate_datasets {
namespace {

constexpr std::string_view end_table_text = "end_table";

// The last line is read fixed-format as 9 characters: whatever follows
// "end_table" on it does not count.
void check_last_line(const GenerationState& state) {
    // Skips the first n_lines - 1 lines, so the next line read is the file's last.
    for (std::int32_t i = 1; i < state.n_lines; ++i) rt::next_line(source_vkf_unit);
    std::array<char, end_table_text.size()> first_columns;
    // The window pads a short line with blanks, so a line shorter than "end_table" never matches.
    if (rt::column_window(rt::next_line(source_vkf_unit), 0, first_columns) != end_table_text) {
        rt::stop(last_line_message);
    }
}

// Each header line is kept as exactly 100 characters, cut or filled up with
// blanks, as the dataset writer copies it.
void copy_header(GenerationState& state) {
    state.source_text.allocate("source_text", state.obs_table_line);
    rt::rewind_unit(source_vkf_unit);
    std::array<char, static_cast<std::size_t>(header_text_length)> header_line;
    for (std::int32_t i = 1; i <= state.obs_table_line; ++i) {
        state.source_text(i) = rt::column_window(rt::next_line(source_vkf_unit), 0, header_line);
    }
}

void read_observation_rows(GenerationState& state) {
    state.n_obs = state.n_lines - state.obs_table_line - 1;
    // Without a row there is no last row to test the replicate sets against.
    if (state.n_obs < 1) rt::stop(no_observation_rows_message);
    state.tim.allocate("tim", state.n_obs);
    state.tem.allocate("tem", state.n_obs);
    state.cl_mea.allocate("cl_mea", state.n_obs);
    state.mr_mea.allocate("mr_mea", state.n_obs);
    state.rep.allocate("rep", state.n_obs);
    for (std::int32_t i = 1; i <= state.n_obs; ++i) {
        rt::FreeFormatRead row(source_vkf_unit);
        state.tim(i) = row.real();
        state.tem(i) = row.real();
        state.mr_mea(i) = row.real();
        state.cl_mea(i) = row.real();
        state.rep(i) = row.integer();
    }
}

void check_replicate_sets(const GenerationState& state) {
    // The replicate number of the last row must equal the integer read right after the NumRepSet
    // text.
    const std::int32_t last_row_set = state.rep(state.n_obs);
    text_files::find_text_string_anywhere(source_vkf_unit, "NumRepSet", 9);
    if (rt::FreeFormatRead(source_vkf_unit).integer() != last_row_set) rt::stop(num_rep_set_message);
}

void count_temperature_rows(GenerationState& state) {
    text_files::find_text_string_anywhere(source_vkf_unit, "table Tem", 9);
    // The line right after the "table Tem" title is not counted as a row.
    rt::next_line(source_vkf_unit);
    state.n_temperature_rows = 0;
    for (;;) {
        const std::string_view line = rt::next_line(source_vkf_unit);
        // Only a line starting with 'e' ends the count; an empty line counts as a row.
        if (!line.empty() && line.front() == 'e') break;
        ++state.n_temperature_rows;
    }
}

}  // namespace

void read_source_table(GenerationState& state) {
    rt::RoutineScope scope("read_source_table");
    state.n_lines = text_files::length_file(source_vkf_unit);
    check_last_line(state);
    state.obs_table_line = text_files::line_number_of_string(source_vkf_unit, "table Observations", 18);
    copy_header(state);
    read_observation_rows(state);
    check_replicate_sets(state);
    count_temperature_rows(state);
}

}  // namespace generate_datasets
