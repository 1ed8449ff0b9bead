/*
 * Runs generate_datasets. It opens the four files on their units and reads the dataset count. Then
 * it runs the source table, run record and synthetic dataset phases in that order on one shared
 * state.
 */
#include "generate_datasets/generation_driver.h"

#include "generate_datasets/generation_state.h"
#include "generate_datasets/run_record.h"
#include "generate_datasets/source_table.h"
#include "generate_datasets/synthetic_datasets.h"
#include "runtime/failure.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"

namespace generate_datasets {

void generation_driver() {
    // Lives for the whole run; the phases hand their results on through it.
    static GenerationState state;

    rt::open_unit(source_vkf_unit, "source.vkf");
    rt::open_unit(source_rec_unit, "source.rec");
    rt::open_unit(nr_of_datasets_unit, "nr_of_datasets.txt");
    rt::open_unit(source_output_unit, "source_output.txt");

    rt::next_line(nr_of_datasets_unit);  // line 1 holds no value
    state.nr_of_datasets = rt::FreeFormatRead(nr_of_datasets_unit).integer();
    if (state.nr_of_datasets < min_datasets || state.nr_of_datasets > max_datasets) rt::stop(unacceptable_n_message);

    read_source_table(state);

    // The fit and data arrays need n_obs, which is known only after the source table phase. They
    // are allocated before the run record phase, which uses them.
    state.mr_fit.allocate("mr_fit", state.n_obs);
    state.cl_fit.allocate("cl_fit", state.n_obs);
    state.mr_data.allocate("mr_data", state.n_obs);
    state.cl_data.allocate("cl_data", state.n_obs);

    read_run_record(state);
    write_synthetic_datasets(state);
}

}  // namespace generate_datasets
