// Fuzzes the run record phase of generate_datasets: the residual table, the
// residual statistics and the estimated-parameter table of "source.rec".
//
// Input: byte 1 gives the number of observation rows (1 to 64), byte 2 the
// number of temperature rows (0 to 3), as the source table phase would have
// left them; the rest is the content of "source.rec".
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/harness_support.h"
#include "generate_datasets/generation_state.h"
#include "generate_datasets/run_record.h"
#include "runtime/units.h"

namespace {

using generate_datasets::real;

constexpr std::int32_t max_observation_rows = 64;

// The state as the source table phase and the driver leave it.
void prepare(generate_datasets::GenerationState& state, std::int32_t n_obs, std::int32_t n_temperature_rows) {
    state.n_obs = n_obs;
    state.n_temperature_rows = n_temperature_rows;
    state.mr_mea.allocate("mr_mea", n_obs);
    state.cl_mea.allocate("cl_mea", n_obs);
    state.mr_fit.allocate("mr_fit", n_obs);
    state.cl_fit.allocate("cl_fit", n_obs);
    for (std::int32_t i = 1; i <= n_obs; ++i) {
        state.mr_mea(i) = 1.0f;
        state.cl_mea(i) = 1.0f;
    }
}

bool is_deviation(real value) { return std::isfinite(value) && !(value < 0.0f); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int32_t n_obs = 1 + fuzz::take_byte(data, size) % max_observation_rows;
    const std::int32_t n_temperature_rows = fuzz::take_byte(data, size) % 4;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string record_path = fuzz::write_scratch_file("source.rec", bytes);
    const std::string output_path = fuzz::write_scratch_file("source_output.txt", "");

    fuzz::FloatEnvironment environment;
    generate_datasets::GenerationState state;
    const int status = fuzz::run_one_input([&] {
        prepare(state, n_obs, n_temperature_rows);
        rt::open_unit(generate_datasets::source_rec_unit, record_path);
        rt::open_unit(generate_datasets::source_output_unit, output_path);
        generate_datasets::read_run_record(state);
    });
    // The residual statistics may divide by a fitted value of zero and the
    // like; the program then ends with its trap diagnostic, so only a run
    // that would not have trapped has to deliver sound deviations.
    if (status == 0 && !environment.would_have_trapped()) {
        if (!is_deviation(state.sd_rel_mass) || !is_deviation(state.sd_rel_conc)) {
            fuzz::finding("a run without a trap delivered a deviation that is negative or not finite");
        }
    }
    return 0;
}
