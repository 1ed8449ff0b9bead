#include "generate_datasets/synthetic_datasets.h"

#include "generate_datasets/random_numbers.h"
#include "generate_datasets/write_vkf_file.h"
#include "runtime/failure.h"

namespace generate_datasets {
namespace {

// Mean of the random factor that scales a fitted value.
constexpr real factor_mean = 1.0f;

// A valid measurement becomes its fitted value times a normal factor; a
// missing one stays missing and takes no deviate, so that the stream
// position of every later value depends only on the valid observations.
real synthetic_value(real mea, real fit, const real& sd) {
    if (mea > missing_threshold) return fit * normal_ran3(factor_mean, sd);
    return missing_value;
}

}  // namespace

void write_synthetic_datasets(GenerationState& state) {
    rt::RoutineScope scope("write_synthetic_datasets");
    for (std::int32_t k = 1; k <= state.nr_of_datasets; ++k) {
        for (std::int32_t i = 1; i <= state.n_obs; ++i) {
            // The mass draws before the concentration of the same row.
            state.mr_data(i) = synthetic_value(state.mr_mea(i), state.mr_fit(i), state.sd_rel_mass);
            state.cl_data(i) = synthetic_value(state.cl_mea(i), state.cl_fit(i), state.sd_rel_conc);
        }
        write_vkf_file(k, state.nr_of_datasets, state.n_obs, state.n_temperature_rows, state.tim, state.tem,
                       state.mr_data, state.cl_data, state.rep, state.DT50Ref, state.MasIni, state.KomEql,
                       state.FacSorNeqEql, state.CofRatDes, state.MolEntTra, state.obs_table_line,
                       state.source_text);
    }
}

}  // namespace generate_datasets
