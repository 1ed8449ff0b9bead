/*
 * Checks data_statistics, average and stdev against exact output bytes and exact single-precision
 * bit patterns, then runs the whole generate program on scratch files to see each floating-point
 * trap end the run. The direct tests build a Series of measured and fitted values, turn each
 * vector into a one-based array, and run the routine on a unit opened in a scratch folder, so the
 * file can be read back after closing. The end-to-end tests write the three input files, run the
 * program in the folder, and compare status, both output streams and what the output file holds
 * when the run stops.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generate_datasets/data_statistics.h"
#include "runtime/units.h"
#include "tests/source_output_texts.h"
#include "tests/test_support.h"

namespace {

using generate_datasets::data_statistics;
using generate_datasets::real;
using test_support::crlf;
using test_support::lf;
using test_support::residual;
using test_support::ScratchFolder;
using test_support::source_vkf;

// The unit that run_statistics opens for the output file and closes again after each call.
constexpr int output_unit = 10003;

using test_support::concentration_header;
using test_support::listing_of_halves;
using test_support::mass_header;

// Copies the values into an Array1 indexed from 1, so values[0] lands in array(1).
rt::Array1<real> array_of(const std::vector<real>& values) {
    rt::Array1<real> array;
    array.allocate("test", static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) array(static_cast<std::int32_t>(i + 1)) = values[i];
    return array;
}

// The mr_ vectors hold masses and the cl_ vectors concentrations, as the test comments show. n_obs
// is taken from mr_mea alone, so all four vectors need the same length.
struct Series {
    std::vector<real> mr_mea, mr_fit, cl_mea, cl_fit;
};

// The output file's bytes and the two deviations that data_statistics returns through its
// reference arguments.
struct Result {
    std::string file;
    real sd_rel_conc;
    real sd_rel_mass;
};

// Runs data_statistics on "source_output.txt" in a scratch folder and
// returns the file's bytes and both deviations.
Result run_statistics(std::int32_t n_temperature_rows, const Series& s, bool write_flag = true) {
    ScratchFolder folder;
    Result result{};
    {
        // Closing the unit inside this block writes its pending records into the file, which is
        // read only after the block ends.
        test_support::InFolder in(folder);
        rt::open_unit(output_unit, "source_output.txt");
        const auto n_obs = static_cast<std::int32_t>(s.mr_mea.size());
        data_statistics(n_temperature_rows, n_obs, array_of(s.mr_mea), array_of(s.mr_fit), array_of(s.cl_mea),
                        array_of(s.cl_fit), write_flag, output_unit, result.sd_rel_conc, result.sd_rel_mass);
        rt::close_unit(output_unit);
    }
    result.file = folder.read("source_output.txt");
    return result;
}

// Compares floats by their bits, so a zero of negative sign differs from +0 and the last bit of a
// rounding counts.
std::uint32_t bits(real value) { return std::bit_cast<std::uint32_t>(value); }

TEST(DataStatistics, ListsValidObservationsByRowNumberWithDeviationsAboutZero) {
    // Mass 2 is exactly -99.0 (missing), concentration 3 and 5 are below it;
    // concentration 4 at -98.99 is valid. Row 3's mass is 7 fitted as 8.
    Series s;
    // Listed row numbers are array positions, so skipped rows leave gaps: the masses list rows 1,
    // 3, 4 and 5.
    s.mr_mea = {3.0f, -99.0f, 7.0f, 1.5f, 5.0f};
    s.mr_fit = {2.0f, 4.0f, 8.0f, 2.0f, 4.0f};
    s.cl_mea = {2.0f, 3.0f, -120.0f, -98.99f, -99.5f};
    s.cl_fit = {4.0f, 2.0f, 1.0f, -98.0f, 1.0f};
    // Each listed difference is (measured - fitted) / fitted. Row 1 gives (3 - 2) / 2 = 0.5, row 3
    // gives (7 - 8) / 8 = -0.125, and concentration 4 gives (-98.99 + 98) / -98 = 0.0101. The
    // squares are summed about zero, not about the mean.
    const Result r = run_statistics(1, s);
    // Masses: 0.25 + 0.015625 + 0.0625 + 0.0625 = 0.390625 over 4 - 2.5.
    // Concentrations: three valid, 0.25 + 0.25 + 0.0101020^2 over 3 - 2.5.
    EXPECT_EQ(r.file, mass_header + crlf({
                                        "    1     0.500     3.000     2.000",
                                        "    3    -0.125     7.000     8.000",
                                        "    4    -0.250     1.500     2.000",
                                        "    5     0.250     5.000     4.000",
                                        " ",
                                    }) +
                          concentration_header +
                          crlf({
                              "    1    -0.500     2.000     4.000",
                              "    2     0.500     3.000     2.000",
                              "    4     0.010   -98.990   -98.000",
                              " ",
                              "Standard deviation of relative differences of masses         =     0.5103",
                              "Standard deviation of relative differences of concentrations =     1.0001",
                          }));
    EXPECT_EQ(bits(r.sd_rel_mass), 0x3f02a3b3u);  // sqrt(0.390625 / 1.5)
    EXPECT_EQ(bits(r.sd_rel_conc), 0x3f800358u);  // 1.0001020
}

TEST(DataStatistics, DivisorDependsOnTemperatureRows) {
    // Five relative differences of 0.5: S = 1.25. A deviation about the mean
    // would be 0.
    struct Case {
        std::int32_t n_temperature_rows;
        const char* closing_value;
        std::uint32_t sd_bits;
    };
    // With five valid values, 0 and 1 rows give the divisor 5 - 2.5, while 2 and 7 rows give 5 -
    // 3. The end-to-end cases below with three valid values and two rows show that 3 - 3 = 0.
    const Case cases[] = {
        {0, "    0.7071", 0x3f3504f3u},  // sqrt(1.25 / 2.5)
        {1, "    0.7071", 0x3f3504f3u},
        {2, "    0.7906", 0x3f4a62c2u},  // sqrt(1.25 / 2.0)
        {7, "    0.7906", 0x3f4a62c2u},
    };
    Series s;
    s.mr_mea = s.cl_mea = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    s.mr_fit = s.cl_fit = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    for (const Case& c : cases) {
        const Result r = run_statistics(c.n_temperature_rows, s);
        EXPECT_EQ(r.file, mass_header + listing_of_halves(5) + concentration_header + listing_of_halves(5) +
                              crlf({std::string("Standard deviation of relative differences of masses         = ") +
                                        c.closing_value,
                                    std::string("Standard deviation of relative differences of concentrations = ") +
                                        c.closing_value}))
            << c.n_temperature_rows;
        EXPECT_EQ(bits(r.sd_rel_mass), c.sd_bits) << c.n_temperature_rows;
        EXPECT_EQ(bits(r.sd_rel_conc), c.sd_bits) << c.n_temperature_rows;
    }
}

TEST(DataStatistics, NegativeDivisorWithZeroSumGivesZeroShownWithoutSign) {
    // Two exact fits (S = 0, divisor 2 - 2.5) and no valid concentration
    // (S = 0, divisor -2.5): both quotients are zeros of negative sign.
    Series s;
    s.mr_mea = {2.0f, 3.0f};
    s.mr_fit = {2.0f, 3.0f};
    // -100.0 lies below -99.0 and counts as missing, as -99.0 itself does, so no concentration row
    // is listed.
    s.cl_mea = {-99.0f, -100.0f};
    s.cl_fit = {1.0f, 1.0f};
    const Result r = run_statistics(1, s);
    EXPECT_EQ(r.file, mass_header + crlf({"    1     0.000     2.000     2.000", "    2     0.000     3.000     3.000", " "}) +
                          concentration_header +
                          crlf({" ",
                                "Standard deviation of relative differences of masses         =     0.0000",
                                "Standard deviation of relative differences of concentrations =     0.0000"}));
    EXPECT_EQ(bits(r.sd_rel_mass), 0x80000000u);
    EXPECT_EQ(bits(r.sd_rel_conc), 0x80000000u);
}

TEST(DataStatistics, FieldsTooNarrowShowAsterisksAndSmallNegativesKeepTheirSign) {
    // 100000 rows, of which 1, 2, 3 and 100000 hold valid masses.
    Series s;
    // Every row starts as missing, so only the four rows set below are listed.
    s.mr_mea.assign(100000, -99.0f);
    s.mr_fit.assign(100000, 1.0f);
    s.cl_mea.assign(100000, -99.0f);
    s.cl_fit.assign(100000, 1.0f);
    // Rounded to three decimals, -0.0001 shows as -0.000, keeping its sign.
    s.mr_mea[0] = 0.9999f;  // relative difference -0.0001
    // The difference 999999 fills its ten columns with no blank before it, while the measured
    // 1000000.000 needs eleven and shows as asterisks. Row 3 is the reverse case: its difference
    // needs eleven columns, and its measured value fits.
    s.mr_mea[1] = 1000000.0f;
    s.mr_mea[2] = 100000.0f;  // relative difference -100001
    s.mr_fit[2] = -1.0f;
    // Row number 100000 needs six columns, one more than the row field holds, so it shows as five
    // asterisks.
    s.mr_mea[99999] = 3.0f;
    s.mr_fit[99999] = 2.0f;
    const Result r = run_statistics(1, s);
    // The mass deviation, 820568.1875, needs 11 columns.
    EXPECT_EQ(r.file, mass_header +
                          crlf({
                              "    1    -0.000     1.000     1.000",
                              "    2999999.000**********     1.000",
                              "    3**********100000.000    -1.000",
                              "*****     0.500     3.000     2.000",
                              " ",
                          }) +
                          concentration_header +
                          crlf({" ",
                                "Standard deviation of relative differences of masses         = **********",
                                "Standard deviation of relative differences of concentrations =     0.0000"}));
    EXPECT_EQ(bits(r.sd_rel_mass), 0x49485583u);
}

TEST(DataStatistics, WithoutWriteFlagListsMassesOnlyAndStillReturnsBothDeviations) {
    Series s;
    s.mr_mea = s.cl_mea = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    s.mr_fit = s.cl_fit = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    s.cl_mea[4] = -99.0f;  // four valid concentrations: sqrt(1.0 / 1.5)
    const Result r = run_statistics(1, s, false);
    EXPECT_EQ(r.file, mass_header + listing_of_halves(5));
    EXPECT_EQ(bits(r.sd_rel_mass), 0x3f3504f3u);
    // Compared as floats against the quotient computed here: four differences of 0.5 square to a
    // sum of 1.0, over 4 - 2.5 = 1.5.
    EXPECT_EQ(r.sd_rel_conc, std::sqrt(1.0f / 1.5f));
}

TEST(DataStatistics, AverageAndSampleDeviationSumInIndexOrder) {
    struct Case {
        const char* label;
        std::vector<real> values;
        std::uint32_t average_bits;
        std::uint32_t stdev_bits;
    };
    // stdev divides by n - 1. For 1 2 4 the squared deviations from 7/3 sum to 42/9; 42/9 over 2
    // has the square root 1.5275.
    const Case cases[] = {
        {"1 2 4", {1.0f, 2.0f, 4.0f}, 0x40155555u, 0x3fc385f3u},          // 2.3333333, 1.5275253
        {"0.1 to 0.4", {0.1f, 0.2f, 0.3f, 0.4f}, 0x3e800000u, 0x3e0432a5u},  // 0.25, 0.12909944
        {"equal", {5.0f, 5.0f}, 0x40a00000u, 0x00000000u},
    };
    for (const Case& c : cases) {
        const rt::Array1<real> array = array_of(c.values);
        const auto n = static_cast<std::int32_t>(c.values.size());
        EXPECT_EQ(bits(generate_datasets::average(array, n)), c.average_bits) << c.label;
        EXPECT_EQ(bits(generate_datasets::stdev(array, n)), c.stdev_bits) << c.label;
    }
}

// End to end: each kind of floating-point trap in the residual statistics
// ends the run with its own diagnostic and status, whatever the platform
// reports the trap as, with the lines written before it left in
// "source_output.txt" and no dataset written.

std::string source_rec(const std::string& residual_lines) {
    return crlf({" Observation            Measured       Calculated     Residual       Weight     Group",
                 "                        value          value"}) +
           residual_lines +
           crlf({"",
                 " Parameter        Estimated         95% percent confidence limits",
                 "                  value             lower limit       upper limit",
                 "  fne            0.250000          0.100000          0.400000",
                 "  kd             0.120000          0.010000          0.230000",
                 "  dt50           20.00000          10.00000          30.00000",
                 "  masini         100.0000          90.00000          110.0000",
                 "  komeql         5.000000          4.000000          6.000000",
                 "  molent         65.40000          50.00000          80.00000"});
}

// Three rows of halves, but for the second mass.
std::string halves_but_mass_2(std::string_view measured, std::string_view fitted) {
    return residual(" m1", "3.0", "2.0") + residual(" c1", "3.0", "2.0") + residual(" m2", measured, fitted) +
           residual(" c2", "3.0", "2.0") + residual(" m3", "3.0", "2.0") + residual(" c3", "3.0", "2.0");
}

// n pairs of rows, mass then concentration, each 3.0 measured over 2.0 fitted, which gives a
// relative difference of 0.5.
std::string rows_of_halves(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        text += residual(" m" + std::to_string(i), "3.0", "2.0");
        text += residual(" c" + std::to_string(i), "3.0", "2.0");
    }
    return text;
}

// The listing line for row 1. A case whose trap hits row 2 leaves the file ending after this line.
const std::string row_of_half = "    1     0.500     3.000     2.000\r\n";
const std::string trace = "active routines: generate_datasets > read_run_record > data_statistics";

TEST(DataStatisticsRun, FloatingPointFailuresEndTheRunAfterTheLinesWritten) {
    struct Case {
        const char* label;
        int temperature_rows;
        int n_obs;
        std::string residual_lines;
        int status;
        std::string file;
    };
    const std::string two_halves = listing_of_halves(2);
    const std::string three_halves = listing_of_halves(3);
    const std::string five_halves = listing_of_halves(5);
    // (1 - 0) / 0 traps as a division by zero and 0 / 0 as an invalid operation. With two
    // temperature rows, three valid values give the divisor 3 - 3 = 0. Two valid values with one
    // row give 0.5 / -0.5 = -1, whose square root is an invalid operation.
    const Case cases[] = {
        {"fitted mass 0", 1, 3, halves_but_mass_2("1.0", "0.0"), 10, mass_header + row_of_half},
        {"fitted and measured mass 0", 1, 3, halves_but_mass_2("0.0", "0.0"), 9, mass_header + row_of_half},
        // 3.0E+38 / 1.0E-03 lies far beyond the single-precision range.
        {"relative difference of a mass too large", 1, 3, halves_but_mass_2("3.0E+38", "1.0E-03"), 11,
         mass_header + row_of_half},
        {"fitted concentration 0",
         1, 2,
         residual(" m1", "3.0", "2.0") + residual(" c1", "3.0", "2.0") + residual(" m2", "3.0", "2.0") +
             residual(" c2", "1.0", "0.0"),
         10, mass_header + two_halves + concentration_header + row_of_half},
        {"three valid, two temperature rows, sum above 0",
         2, 3, rows_of_halves(3),
         10, mass_header + three_halves + concentration_header + three_halves},
        {"three valid, two temperature rows, sum 0",
         2, 3,
         residual(" m1", "2.0", "2.0") + residual(" c1", "3.0", "2.0") + residual(" m2", "2.0", "2.0") +
             residual(" c2", "3.0", "2.0") + residual(" m3", "2.0", "2.0") + residual(" c3", "3.0", "2.0"),
         9,
         mass_header +
             crlf({"    1     0.000     2.000     2.000", "    2     0.000     2.000     2.000",
                   "    3     0.000     2.000     2.000", " "}) +
             concentration_header + three_halves},
        {"two valid, negative divisor, sum above 0",
         1, 2, rows_of_halves(2),
         9, mass_header + two_halves + concentration_header + two_halves},
        {"concentration deviation after the masses' closing line",
         1, 5,
         rows_of_halves(2) + residual(" m3", "3.0", "2.0") + residual(" c3", "-99.0", "2.0") +
             residual(" m4", "3.0", "2.0") + residual(" c4", "-99.0", "2.0") + residual(" m5", "3.0", "2.0") +
             residual(" c5", "-99.0", "2.0"),
         9,
         mass_header + five_halves + concentration_header + two_halves +
             crlf({"Standard deviation of relative differences of masses         =     0.7071"})},
    };
    // Maps each expected exit status to the words of its diagnostic line.
    const std::map<int, std::string> kind = {{9, "invalid operation"}, {10, "division by zero"}, {11, "overflow"}};
    for (const Case& c : cases) {
        ScratchFolder folder;
        // The trap comes inside read_run_record, before any dataset is written, which the check on
        // 0001.vkf confirms.
        folder.write("nr_of_datasets.txt", crlf({"datasets", "2"}));
        folder.write("source.vkf", source_vkf(c.temperature_rows, c.n_obs));
        folder.write("source.rec", source_rec(c.residual_lines));
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        // Standard error takes LF lines, unlike the CR LF records of the files: first the
        // diagnostic, then the routine trace.
        EXPECT_EQ(result.err, lf({"run-time failure: floating-point " + kind.at(c.status), trace})) << c.label;
        // The lines written before the trap reach the file because run_program closes every unit
        // before it writes the message.
        EXPECT_EQ(folder.read("source_output.txt"), c.file) << c.label;
        EXPECT_FALSE(folder.exists("0001.vkf")) << c.label;
    }
}

TEST(DataStatisticsRun, ZeroOfNegativeSignDoesNotTrap) {
    // No valid concentration: the sum 0 over the divisor -2.5 is -0, and
    // its square root is -0 as well.
    ScratchFolder folder;
    folder.write("nr_of_datasets.txt", crlf({"datasets", "2"}));
    folder.write("source.vkf", source_vkf(1, 2));
    // Both masses fit exactly and both concentrations are missing, so both sums are 0.
    folder.write("source.rec", source_rec(residual(" m1", "2.0", "2.0") + residual(" c1", "-99.0", "1.0") +
                                          residual(" m2", "3.0", "3.0") + residual(" c2", "-99.0", "1.0")));
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folder.read("source_output.txt"),
              mass_header + crlf({"    1     0.000     2.000     2.000", "    2     0.000     3.000     3.000", " "}) +
                  concentration_header +
                  crlf({" ", "Standard deviation of relative differences of masses         =     0.0000",
                        "Standard deviation of relative differences of concentrations =     0.0000"}));
}

}  // namespace
