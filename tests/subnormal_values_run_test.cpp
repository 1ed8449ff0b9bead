// Values below the normal single-precision range, read from the inputs, run
// through both programs with their own floating-point environment: such an
// operand keeps its value in every operation and field, and only a result
// that falls below the normal range becomes zero.
//
// The folder is the example fit cut to two datasets, with these inputs:
//   source.rec, residual table: mass 1 measured 1.0E-39, fitted 2.0E-38;
//     concentration 1 measured -5.0E-40, fitted 2.0E-38; mass 2 measured
//     9.936E-39, fitted 1.692E-38;
//   source.rec, estimates: MasIni 1.0E-40, CofRatDes -1.0E-40;
//   run_records/0001.rec: estimated fraction -1.0E-39.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// Line `number` (from 1) of a file written with CR LF line ends, without
// its line end; "(no such line)" past the end.
std::string line_of(const std::string& text, int number) {
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return "(no such line)";
        start = end + 2;
    }
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return "(no such line)";
    return text.substr(start, end - start);
}

TEST(SubnormalValuesRun, OperandsKeepTheirValueAndResultsBelowTheNormalRangeAreZero) {
    const fs::path input = test_support::fixture_input("subnormal_values");
    ScratchFolder folder;
    folder.copy_from(input);
    const auto generated = test_support::run_in(folder, test_support::generate_program());
    ASSERT_EQ(generated.status, 0) << generated.err;
    EXPECT_EQ(generated.err, "");
    folder.copy_from(input / "run_records");
    const auto postprocessed = test_support::run_in(folder, test_support::postprocess_program());
    ASSERT_EQ(postprocessed.status, 0) << postprocessed.err;
    EXPECT_EQ(postprocessed.err, "");

    // The relative differences, worked out step by step in single precision
    // (float values of the texts, each result rounded once):
    //   1.0E-39 - 2.0E-38 = -1.9E-38, a normal result; / 2.0E-38 = -0.95.
    //   -5.0E-40 - 2.0E-38 = -2.05E-38; / 2.0E-38 = -1.0249999761...
    //   9.936E-39 - 1.692E-38 = -6.98E-39, below the normal range: -0, and
    //   -0 / 1.692E-38 = -0, written without its sign.
    // The deviations take the 34 mass and 33 concentration differences as
    // they stand in the example, with these three in place of its own:
    // sqrt(sum of squares / (n - 2.5)) is 0x3E37E3ED (0.17958...) for the
    // masses and 0x3E4F9B06 (0.20274...) for the concentrations.
    const struct {
        const char* file;
        int line;
        std::string_view expected;
    } cases[] = {
        {"source_output.txt", 8, "    1    -0.950     0.000     0.000"},
        {"source_output.txt", 9, "    2     0.000     0.000     0.000"},
        {"source_output.txt", 48, "    1    -1.025    -0.000     0.000"},
        {"source_output.txt", 82, "Standard deviation of relative differences of masses         =     0.1796"},
        {"source_output.txt", 83, "Standard deviation of relative differences of concentrations =     0.2027"},
        {"0001.vkf", 1, "  0.100E-39 MasIni        (ug)"},
        {"0001.vkf", 4, " -0.100E-39 CofRatDes     (d-1)"},
        {"0002.vkf", 1, "  0.100E-39 MasIni        (ug)"},
        {"0002.vkf", 4, " -0.100E-39 CofRatDes     (d-1)"},
        {"bootstrap_output.txt", 5, "    1            -0.000                 0.0679"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_of(folder.read(c.file), c.line), c.expected) << c.file << " line " << c.line;
    }
}

}  // namespace
