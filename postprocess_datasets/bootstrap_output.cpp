/*
 * Writes the bootstrap listing: a header block, listing rows of a dataset index with its two
 * values, and closing sections. The closing sections first give the percentiles of fne_opt and
 * kd_opt at cumulative frequencies stepping by 0.05. Then come two tables of 2.5th, 50th and
 * 97.5th percentiles: fne_opt with three decimals, then kd_opt with four. Each of these tables
 * covers growing subsets of the first datasets, in steps from listing_step_for, and ends with a
 * row over all of them.
 */
#include "postprocess_datasets/bootstrap_output.h"

#include <string>

#include "postprocess_datasets/percentile.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace postprocess_datasets {
namespace {

// These checks tie the lengths of the texts declared in the header to the widths the rows here are
// built for; a text of another length fails the build.
static_assert(listing_columns.size() == 64);
static_assert(distribution_columns.size() == 77);
static_assert(fraction_underline.size() == fraction_title.size());
static_assert(coefficient_underline.size() == coefficient_title.size());
static_assert(first_n_label.size() == 50 && all_values_label.size() == 50);
static_assert(values_label.size() == 12);

void write_free_text_line(std::int32_t unit, std::string_view text) {
    std::string line;
    rt::put_free_text(line, text);
    rt::write_record(unit, line);
}

void write_blank_line(std::int32_t unit) { rt::write_record(unit, rt::free_empty_line); }

void write_distribution_rows(std::int32_t unit, std::int32_t nr_of_datasets, const rt::Array1<real>& fne_opt,
                             const rt::Array1<real>& kd_opt) {
    for (std::int32_t j = 0; j < distribution_rows; ++j) {
        // Two roundings, so the last frequency lies one unit in the last
        // place below the 0.975 of the percentile rows.
        const real cum_freq = static_cast<real>(j) * 0.05f + 0.025f;
        // Each row is six blanks, the frequency as F6.3, 20 blanks, the fne percentile as F6.3, 15
        // blanks and the kd percentile as F7.4.
        std::string line(6, ' ');
        rt::put_fixed(line, cum_freq, 6, 3);
        line.append(20, ' ');
        rt::put_fixed(line, percentile(fne_opt, nr_of_datasets, cum_freq), 6, 3);
        line.append(15, ' ');
        rt::put_fixed(line, percentile(kd_opt, nr_of_datasets, cum_freq), 7, 4);
        rt::write_record(unit, line);
    }
}

// One row of the 2.5th, 50th and 97.5th percentiles of a(1) to a(n).
void write_percentile_row(std::int32_t unit, std::string_view label, const rt::Array1<real>& a, std::int32_t n,
                          int decimals) {
    // The label's 50 characters, the subset size as I5 and the 12-character values_label come
    // before the three F10 percentiles, which gives a 97-character record.
    std::string line(label);
    rt::put_integer(line, n, 5);
    line += values_label;
    rt::put_fixed(line, percentile(a, n, 0.025f), 10, decimals);
    rt::put_fixed(line, percentile(a, n, 0.5f), 10, decimals);
    rt::put_fixed(line, percentile(a, n, 0.975f), 10, decimals);
    rt::write_record(unit, line);
}

void write_percentile_rows(std::int32_t unit, std::int32_t nr_of_datasets, std::int32_t listing_step,
                           const rt::Array1<real>& a, int decimals) {
    // With N = 15 the step is 1, giving rows for 2, 2, 3 and on up to 15, then the all-values row
    // of 15; with N = 100 the step is 10, giving subsets 10 to 100.
    const std::int32_t rows = nr_of_datasets / listing_step;
    for (std::int32_t k = 1; k <= rows; ++k) {
        // A percentile needs two values, so the first subset of a small N
        // takes two datasets, not one.
        std::int32_t first_n = listing_step * k;
        if (first_n < 2) first_n = 2;
        write_percentile_row(unit, first_n_label, a, first_n, decimals);
    }
    write_percentile_row(unit, all_values_label, a, nr_of_datasets, decimals);
}

}  // namespace

std::int32_t listing_step_for(std::int32_t nr_of_datasets) {
    // The step is N / 10 when that is at least 2, else 1, so it is never zero: N = 19 gives 1 and
    // N = 20 gives 2.
    const std::int32_t step = nr_of_datasets / 10;
    return step >= 2 ? step : 1;
}

void write_header_block(std::int32_t unit) {
    rt::RoutineScope scope("write_header_block");
    rt::write_record(unit, model_version_line);
    rt::write_record(unit, model_date_line);
    rt::write_record(unit, listing_title);
    // As a free-format record, the column heading gets one leading blank.
    write_free_text_line(unit, listing_columns);
}

void write_listing_row(std::int32_t unit, std::int32_t i, real fne, real kd) {
    rt::RoutineScope scope("write_listing_row");
    std::string line;
    // The row is the index as I5, 10 blanks, fne as F8.3, 15 blanks and kd as F8.4: 46 characters
    // in all.
    rt::put_integer(line, i, 5);
    line.append(10, ' ');
    rt::put_fixed(line, fne, 8, 3);
    line.append(15, ' ');
    rt::put_fixed(line, kd, 8, 4);
    rt::write_record(unit, line);
}

void write_closing_sections(std::int32_t unit, std::int32_t nr_of_datasets, std::int32_t listing_step,
                            const rt::Array1<real>& fne_opt, const rt::Array1<real>& kd_opt) {
    rt::RoutineScope scope("write_closing_sections");
    write_blank_line(unit);
    write_free_text_line(unit, distribution_title);
    write_blank_line(unit);
    write_free_text_line(unit, distribution_columns);
    write_blank_line(unit);
    write_distribution_rows(unit, nr_of_datasets, fne_opt, kd_opt);

    write_blank_line(unit);
    write_blank_line(unit);
    rt::write_record(unit, fraction_title);
    rt::write_record(unit, fraction_underline);
    write_percentile_rows(unit, nr_of_datasets, listing_step, fne_opt, 3);

    write_blank_line(unit);
    write_blank_line(unit);
    rt::write_record(unit, coefficient_title);
    rt::write_record(unit, coefficient_underline);
    write_percentile_rows(unit, nr_of_datasets, listing_step, kd_opt, 4);
}

}  // namespace postprocess_datasets
