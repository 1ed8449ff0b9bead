#include "generate_datasets/data_statistics.h"

#include <cmath>
#include <span>
#include <string>

#include "generate_datasets/generation_state.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace generate_datasets {
namespace {

// The divisor of a series' deviation is its count less an offset that grows
// with the fit's parameters: 2.5 for the five-parameter fit, 3.0 when the fit
// also estimates MolEntTra (more than one temperature row).
constexpr real five_parameter_offset = 2.5f;
constexpr real six_parameter_offset = 3.0f;

void write_header(std::string& line, std::int32_t unit, std::span<const std::string_view> texts) {
    for (std::string_view text : texts) {
        line.clear();
        rt::put_free_text(line, text);
        rt::write_record(unit, line);
    }
}

// Observation number (I5), then the relative difference, the measured and the
// fitted value (F10.3 each): 35 columns.
void write_row(std::string& line, std::int32_t unit, std::int32_t i, real relative, real measured, real fitted) {
    line.clear();
    rt::put_integer(line, i, 5);
    rt::put_fixed(line, relative, 10, 3);
    rt::put_fixed(line, measured, 10, 3);
    rt::put_fixed(line, fitted, 10, 3);
    rt::write_record(unit, line);
}

// Fills re(1..count) with the relative differences of the series' valid
// observations, in row order, and lists each one when `listed`. The row is
// written after its difference is computed, so a trap there leaves the
// listing ending with the row before it. Returns the count.
std::int32_t relative_differences(std::int32_t n_obs, const rt::Array1<real>& mea, const rt::Array1<real>& fit,
                                  rt::Array1<real>& re, bool listed, std::int32_t unit, std::string& line) {
    std::int32_t n_valid = 0;
    for (std::int32_t i = 1; i <= n_obs; ++i) {
        if (!(mea(i) > missing_threshold)) continue;
        ++n_valid;
        const real difference = mea(i) - fit(i);
        re(n_valid) = difference / fit(i);
        if (listed) write_row(line, unit, i, re(n_valid), mea(i), fit(i));
    }
    if (listed) rt::write_record(unit, rt::free_empty_line);
    return n_valid;
}

// Square root of the sum of squares over the divisor. The deviation is taken
// about zero, not about the mean: the fit is taken to be unbiased. A negative
// divisor with a zero sum gives a zero of negative sign; with a positive sum,
// or a divisor of 0, the operation traps.
real deviation_about_zero(const rt::Array1<real>& re, std::int32_t n_valid, std::int32_t n_temperature_rows) {
    real sum_of_squares = 0.0f;
    for (std::int32_t k = 1; k <= n_valid; ++k) {
        const real square = re(k) * re(k);
        sum_of_squares += square;
    }
    const real offset = n_temperature_rows > 1 ? six_parameter_offset : five_parameter_offset;
    const real divisor = static_cast<real>(n_valid) - offset;
    return std::sqrt(sum_of_squares / divisor);
}

void write_closing(std::string& line, std::int32_t unit, std::string_view text, real deviation) {
    line.clear();
    line += text;
    rt::put_fixed(line, deviation, 10, 4);
    rt::write_record(unit, line);
}

}  // namespace

void data_statistics(const std::int32_t& n_temperature_rows, const std::int32_t& n_obs,
                     const rt::Array1<real>& mr_mea, const rt::Array1<real>& mr_fit,
                     const rt::Array1<real>& cl_mea, const rt::Array1<real>& cl_fit, const bool& write_flag,
                     const std::int32_t& unit, real& sd_rel_conc, real& sd_rel_mass) {
    rt::RoutineScope scope("data_statistics");
    rt::Array1<real> re_mr;
    rt::Array1<real> re_cl;
    re_mr.allocate("re_mr", n_obs);
    re_cl.allocate("re_cl", n_obs);
    std::string line;

    write_header(line, unit, mass_header_lines);
    const std::int32_t n_valid_mass = relative_differences(n_obs, mr_mea, mr_fit, re_mr, true, unit, line);

    if (write_flag) write_header(line, unit, concentration_header_lines);
    const std::int32_t n_valid_conc = relative_differences(n_obs, cl_mea, cl_fit, re_cl, write_flag, unit, line);

    sd_rel_mass = deviation_about_zero(re_mr, n_valid_mass, n_temperature_rows);
    if (write_flag) write_closing(line, unit, mass_closing_text, sd_rel_mass);

    sd_rel_conc = deviation_about_zero(re_cl, n_valid_conc, n_temperature_rows);
    if (write_flag) write_closing(line, unit, concentration_closing_text, sd_rel_conc);
}

real average(const rt::Array1<real>& real_array, const std::int32_t& n) {
    rt::RoutineScope scope("average");
    real sum = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) sum += real_array(i);
    return sum / static_cast<real>(n);
}

real stdev(const rt::Array1<real>& real_array, const std::int32_t& n) {
    rt::RoutineScope scope("stdev");
    const real mean = average(real_array, n);
    real sum = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        const real deviation = real_array(i) - mean;
        sum += deviation * deviation;
    }
    return std::sqrt(sum / static_cast<real>(n - 1));
}

}  // namespace generate_datasets
