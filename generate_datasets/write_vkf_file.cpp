#include "generate_datasets/write_vkf_file.h"

#include <cstring>

#include "generate_datasets/write_vkf_file_testing.h"
#include "runtime/failure.h"
#include "runtime/units.h"
#include "text_files/open_filename.h"

namespace generate_datasets {
namespace {

// Labels of the parameter lines: one blank, the name padded to 14
// characters, the unit in parentheses, so that every opening parenthesis
// stands in column 27 behind the 11-column value.
constexpr std::string_view MasIni_label = " MasIni        (ug)";
constexpr std::string_view KomEql_label = " KomEql        (L.kg-1)";
constexpr std::string_view FacSorNeqEql_label = " FacSorNeqEql  (-)";
constexpr std::string_view CofRatDes_label = " CofRatDes     (d-1)";
constexpr std::string_view DT50Ref_label = " DT50Ref       (d)";
constexpr std::string_view MolEntTra_label = " MolEntTra     (kJ.mol-1)";

constexpr std::string_view observation_marker = "   OBS    ";
constexpr std::size_t observation_row_width = 50 + observation_marker.size();
constexpr std::string_view end_table_line = "end_table";

constexpr std::string_view table_extension = "vkf";
constexpr std::string_view zolvavk_command = "..\\dis_bin\\zolvavk ";
constexpr std::string_view pest_command = "..\\pest\\pest ";
constexpr std::string_view cleanup_command = "cleanup";
constexpr std::string_view pause_command = "pause";

constexpr std::size_t stem_length = 4;

// All that write_vkf_file keeps from one call to the next, for the whole
// run: the batch file is opened by the first call only, and every record of
// every file is built in the one line buffer, which keeps its room.
struct WriterState {
    bool first_call = true;
    std::string line;
};
WriterState writer;

void write_parameter_line(std::int32_t unit, real value, std::string_view label) {
    std::string& line = writer.line;
    line.clear();
    rt::put_exponent(line, value, 11, 3);
    line += label;
    rt::write_record(unit, line);
}

// A free-format line of texts: one blank, then the texts without a separator.
void write_batch_line(std::string_view command, std::string_view stem = {}) {
    std::string& line = writer.line;
    line.clear();
    rt::put_free_text(line, command);
    rt::put_free_text(line, stem);
    rt::write_record(batch_unit, line);
}

}  // namespace

void reset_write_vkf_file_for_tests() { writer.first_call = true; }

void write_vkf_file(const std::int32_t& dataset, const std::int32_t& nr_of_datasets, const std::int32_t& n_obs,
                    const std::int32_t& n_temperature_rows, const rt::Array1<real>& tim,
                    const rt::Array1<real>& tem, const rt::Array1<real>& mr_data,
                    const rt::Array1<real>& cl_data, const rt::Array1<std::int32_t>& rep, const real& DT50Ref,
                    const real& MasIni, const real& KomEql, const real& FacSorNeqEql, const real& CofRatDes,
                    const real& MolEntTra, const std::int32_t& obs_table_line,
                    const rt::Array1<std::string>& source_text) {
    rt::RoutineScope scope("write_vkf_file");
    std::string& line = writer.line;
    if (writer.first_call) {
        rt::open_unit(batch_unit, batch_file_name);
        writer.first_call = false;
        line.reserve(128);
    }

    const std::int32_t unit = dataset;
    std::string filename;
    text_files::open_filename(unit, dataset, table_extension, filename);

    write_parameter_line(unit, MasIni, MasIni_label);
    write_parameter_line(unit, KomEql, KomEql_label);
    write_parameter_line(unit, FacSorNeqEql, FacSorNeqEql_label);
    write_parameter_line(unit, CofRatDes, CofRatDes_label);
    write_parameter_line(unit, DT50Ref, DT50Ref_label);
    if (n_temperature_rows > 1) write_parameter_line(unit, MolEntTra, MolEntTra_label);

    // The header lines are written as read_source_table keeps them: 100
    // characters each, trailing blanks kept.
    for (std::int32_t i = 1; i <= obs_table_line; ++i) rt::write_record(unit, source_text(i));

    // The observation rows, a million of them in a large run, are built in
    // a buffer of their fixed width: time and temperature F10.1, mass and
    // concentration F12.4, replicate I6, then the marker.
    char row[observation_row_width];
    for (std::int32_t i = 1; i <= n_obs; ++i) {
        rt::format_fixed(row, tim(i), 10, 1);
        rt::format_fixed(row + 10, tem(i), 10, 1);
        rt::format_fixed(row + 20, mr_data(i), 12, 4);
        rt::format_fixed(row + 32, cl_data(i), 12, 4);
        rt::format_integer(row + 44, rep(i), 6);
        std::memcpy(row + 50, observation_marker.data(), observation_marker.size());
        rt::write_record(unit, std::string_view(row, sizeof row));
    }

    rt::write_record(unit, end_table_line);
    // Nothing is written to the table file after its last line, and up to
    // 9999 of them would otherwise stay open at once.
    rt::close_unit(unit);

    const std::string_view stem = std::string_view(filename).substr(0, stem_length);
    write_batch_line(zolvavk_command, stem);
    write_batch_line(pest_command, stem);
    if (dataset == nr_of_datasets) {
        write_batch_line(cleanup_command);
        write_batch_line(pause_command);
    }
}

}  // namespace generate_datasets
