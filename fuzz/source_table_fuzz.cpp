// Fuzzes the source table phase of generate_datasets: the input is the whole
// content of "source.vkf".
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/harness_support.h"
#include "generate_datasets/generation_state.h"
#include "generate_datasets/source_table.h"
#include "runtime/units.h"

namespace {

// What the later phases rely on when the phase returns.
void check_results(const generate_datasets::GenerationState& state) {
    if (state.n_obs < 1) fuzz::finding("the phase returned without an observation row");
    // For example, obs_table_line 10 and n_obs 5 require n_lines 16: the header lines, the
    // observation rows and one line more.
    if (state.n_lines != state.obs_table_line + state.n_obs + 1) fuzz::finding("line counts do not add up");
    // There must be one header text for each line before the observation table.
    if (state.source_text.size() != state.obs_table_line) fuzz::finding("source_text has the wrong size");
    // Arrays are indexed from 1 through size().
    for (std::int32_t i = 1; i <= state.source_text.size(); ++i) {
        if (state.source_text(i).size() != generate_datasets::header_text_length) {
            fuzz::finding("a header text is not 100 characters long");
        }
    }
    if (state.tim.size() != state.n_obs || state.tem.size() != state.n_obs || state.mr_mea.size() != state.n_obs ||
        state.cl_mea.size() != state.n_obs || state.rep.size() != state.n_obs) {
        fuzz::finding("an observation array has the wrong size");
    }
    if (state.n_temperature_rows < 0) fuzz::finding("negative temperature row count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::write_scratch_file("source.vkf", bytes);

    fuzz::FloatEnvironment environment;
    generate_datasets::GenerationState state;
    const int status = fuzz::run_one_input([&] {
        rt::open_unit(generate_datasets::source_vkf_unit, path);
        generate_datasets::read_source_table(state);
    });
    // Only a normal return is checked, since a stop or failure can leave the state partly filled.
    if (status == 0) check_results(state);
    // The trap check runs on every end, because reading must never raise a flag.
    environment.require_no_trap("the source table phase");
    return 0;
}
