// End to end: each kind of floating-point trap ends a run of the program with
// its own diagnostic and status, whatever the platform reports the trap as,
// and the records written before it stay in the file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/source_output_texts.h"
#include "tests/test_support.h"

namespace {

using test_support::crlf;
using test_support::lf;
using test_support::ScratchFolder;

using test_support::mass_header;

// One temperature row and three observation rows.
const std::string source_vkf = crlf({"1 (-) NumRepSet", "table Tem", "20.0", "end_table", "table Observations",
                                     "1.0 20.0 1.0 1.0 1", "2.0 20.0 1.0 1.0 1", "3.0 20.0 1.0 1.0 1", "end_table"});

std::string residual(std::string_view name, std::string_view measured, std::string_view fitted) {
    std::string line(name);
    line.resize(15, ' ');
    return line + "   " + std::string(measured) + "   " + std::string(fitted) + "   1.000   group\r\n";
}

// The run record with the second mass given; every other observation is
// measured as 3 and fitted as 2.
std::string source_rec(std::string_view measured_mass_2, std::string_view fitted_mass_2) {
    return crlf({" Observation            Measured       Calculated     Residual       Weight     Group",
                 "                        value          value"}) +
           residual(" m1", "3.0", "2.0") + residual(" c1", "3.0", "2.0") +
           residual(" m2", measured_mass_2, fitted_mass_2) + residual(" c2", "3.0", "2.0") +
           residual(" m3", "3.0", "2.0") + residual(" c3", "3.0", "2.0") +
           crlf({"",
                 " Parameter        Estimated         95% percent confidence limits",
                 "                  value             lower limit       upper limit",
                 "  fne            0.250000          0.100000          0.400000",
                 "  kd             0.120000          0.010000          0.230000",
                 "  dt50           20.00000          10.00000          30.00000",
                 "  masini         100.0000          90.00000          110.0000",
                 "  komeql         5.000000          4.000000          6.000000"});
}

TEST(FloatTrapRun, EachKindEndsTheRunWithItsStatusAfterTheRowsWritten) {
    const struct {
        const char* label;
        const char* measured;
        const char* fitted;
        int status;
        const char* diagnostic;
    } cases[] = {
        {"fitted 0", "1.0", "0.0", 10, "run-time failure: floating-point division by zero"},
        {"measured and fitted 0", "0.0", "0.0", 9, "run-time failure: floating-point invalid operation"},
        // 3.0E+38 / 1.0E-03 lies far beyond the single-precision range.
        {"relative difference too large", "3.0E+38", "1.0E-03", 11, "run-time failure: floating-point overflow"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("nr_of_datasets.txt", crlf({"datasets", "2"}));
        folder.write("source.vkf", source_vkf);
        folder.write("source.rec", source_rec(c.measured, c.fitted));
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err,
                  lf({c.diagnostic, "active routines: generate_datasets > read_run_record > data_statistics"}))
            << c.label;
        EXPECT_EQ(folder.read("source_output.txt"), mass_header + crlf({"    1     0.500     3.000     2.000"}))
            << c.label;
        EXPECT_FALSE(folder.exists("0001.vkf")) << c.label;
    }
}

}  // namespace
