/*
 * Tests the phase that reads the run record "source.rec". It finds the residual table and the
 * parameter table by their header texts and reads fixed columns of each row into the observation
 * arrays and parameter estimates of GenerationState. The first tests call read_run_record directly
 * through read_record. The later ones run the whole generate program through run, then check the
 * exit status, standard output and error, and what "source_output.txt" and "source.rec" hold
 * afterwards. Records are built by joining the shared header texts, row texts and residual lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "generate_datasets/generation_state.h"
#include "generate_datasets/run_record.h"
#include "runtime/units.h"
#include "tests/source_output_texts.h"
#include "tests/test_support.h"

namespace {

using generate_datasets::GenerationState;
using test_support::crlf;
using test_support::lf;
using test_support::not_found_lines;
using test_support::not_found_stop;
using test_support::residual;
using test_support::source_vkf;
using test_support::ScratchFolder;

// The search for the residual table matches "Observation", twelve blanks, then "Measured" on its
// first line. The failure case with eleven blanks is not found. The line after the one that
// matches is skipped, and the residual lines start after it.
const std::string residual_header = crlf({
    " Observation            Measured       Calculated     Residual       Weight     Group",
    "                        value          value",
});

// The parameter table is found by the "95%" on its first line, not by "Parameter". The one line
// after it is skipped, and the estimate rows follow.
const std::string parameter_header = crlf({
    " Parameter        Estimated         95% percent confidence limits",
    "                  value             lower limit       upper limit",
});

// Six parameter rows: names within characters 1 to 10, then the estimate
// and its confidence limits.
const std::string parameter_rows = crlf({
    "  fne            0.250000          0.100000          0.400000",
    "  kd             0.120000          1.000000E-02      0.230000",
    "  dt50           20.00000          10.00000          30.00000",
    "  masini         100.0000          90.00000          110.0000",
    "  komeql         5.000000          4.000000          6.000000",
    "  molent         65.40000          50.00000          80.00000",
});

// Four observation rows. The measured concentration of row 1 is missing.
const std::string four_rows = residual(" m1", "3.0", "2.0") + residual(" c1", "-99.0", "1.5") +
                              residual(" m2", "7.5", "8.25") + residual(" c2", "0.125", "0.25") +
                              residual(" m3", "1.0", "1.0") + residual(" c3", "2.0", "2.0") +
                              residual(" m4", "4.0", "2.0") + residual(" c4", "6.0", "3.0");

// Runs the run record phase on `rec` as "source.rec", with the arrays of
// the source table phase filled with values the run record must replace.
void read_record(GenerationState& state, const std::string& rec, std::int32_t n_obs, std::int32_t n_temperature_rows) {
    // Each call gets a new folder, so no record or output file of an earlier case is seen.
    ScratchFolder folder;
    folder.write("source.rec", rec);
    test_support::InFolder in(folder);
    // read_run_record reads and writes through these units. The failures below name unit 10002 and
    // file "source.rec".
    rt::open_unit(generate_datasets::source_rec_unit, "source.rec");
    rt::open_unit(generate_datasets::source_output_unit, "source_output.txt");
    state.n_obs = n_obs;
    state.n_temperature_rows = n_temperature_rows;
    state.mr_mea.allocate("mr_mea", n_obs);
    state.cl_mea.allocate("cl_mea", n_obs);
    state.mr_fit.allocate("mr_fit", n_obs);
    state.cl_fit.allocate("cl_fit", n_obs);
    // Sentinels the record must overwrite. A cl_mea row left at 5 or an mr_mea row left at -99
    // would show a value that was not read; the -99 expected in row 1 of cl_mea comes from the
    // record.
    for (std::int32_t j = 1; j <= n_obs; ++j) {
        state.mr_mea(j) = -99.0f;
        state.cl_mea(j) = 5.0f;
    }
    generate_datasets::read_run_record(state);
}

// Residual lines come in pairs: the m line fills mr_mea and mr_fit, the c line fills cl_mea and
// cl_fit, for observation j. The state arrays are indexed from 1, the expected tables from 0.
void expect_four_rows(const GenerationState& s, const char* label) {
    const float mr_mea[] = {3.0f, 7.5f, 1.0f, 4.0f};
    const float mr_fit[] = {2.0f, 8.25f, 1.0f, 2.0f};
    const float cl_mea[] = {-99.0f, 0.125f, 2.0f, 6.0f};
    const float cl_fit[] = {1.5f, 0.25f, 2.0f, 3.0f};
    for (std::int32_t j = 1; j <= 4; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        EXPECT_EQ(s.mr_mea(j), mr_mea[k]) << label << " row " << j;
        EXPECT_EQ(s.mr_fit(j), mr_fit[k]) << label << " row " << j;
        EXPECT_EQ(s.cl_mea(j), cl_mea[k]) << label << " row " << j;
        EXPECT_EQ(s.cl_fit(j), cl_fit[k]) << label << " row " << j;
    }
}

// The estimates are assigned by row order, not by name: fne, kd, dt50, masini and komeql go to
// these five fields in turn. The test that names its rows a to e shows the names are ignored.
void expect_five_estimates(const GenerationState& s, const char* label) {
    EXPECT_EQ(s.FacSorNeqEql, 0.25f) << label;
    EXPECT_EQ(s.CofRatDes, 0.12f) << label;
    EXPECT_EQ(s.DT50Ref, 20.0f) << label;
    EXPECT_EQ(s.MasIni, 100.0f) << label;
    EXPECT_EQ(s.KomEql, 5.0f) << label;
}

// Text before, between and after the two tables is skipped. Either table may come first, so the
// search for each table is independent of where the other ended.
TEST(RunRecord, ReadsBothTablesInEitherOrderWhateverSurroundsThem) {
    struct Case {
        const char* label;
        std::string rec;
    };
    const Case cases[] = {
        {"residuals first", crlf({" PEST RUN RECORD", ""}) + residual_header + four_rows + crlf({"", " Note"}) +
                                parameter_header + parameter_rows + crlf({"", " end of record"})},
        {"parameters first", parameter_header + parameter_rows + crlf({""}) + residual_header + four_rows},
        {"header texts among other text",
         crlf({"xx Observation            Measured yy", "skipped 1.0 2.0"}) + four_rows +
             crlf({"Parameter        Estimated  [95%]", "skipped"}) + parameter_rows},
    };
    for (const Case& c : cases) {
        GenerationState state;
        // Four observations and one temperature row, so five parameter rows are read.
        read_record(state, c.rec, 4, 1);
        expect_four_rows(state, c.label);
        expect_five_estimates(state, c.label);
        EXPECT_EQ(state.MolEntTra, 0.0f) << c.label;  // the sixth row is not read
    }
}

// The sixth row fills MolEntTra only when n_temperature_rows is above 1. The sentinel -1 stays for
// 0 and 1.
TEST(RunRecord, ReadsTheSixthParameterRowOnlyWithMoreThanOneTemperatureRow) {
    const std::int32_t temperature_rows[] = {0, 1, 2, 3};
    for (std::int32_t n : temperature_rows) {
        GenerationState state;
        state.MolEntTra = -1.0f;
        read_record(state, residual_header + four_rows + parameter_header + parameter_rows, 4, n);
        expect_five_estimates(state, "");
        EXPECT_EQ(state.MolEntTra, n > 1 ? 65.4f : -1.0f) << n;
    }
}

TEST(RunRecord, ReadsOnlyTheColumnsOfEachField) {
    // Residual lines: digits in the name columns are not read; a number
    // that runs past character 65 is read up to it. Parameter rows: the
    // name columns are not read, and the estimate is cut after character 60.
    std::string rec = residual_header;
    // "123456789012345" fills the name columns 1 to 15, and "3.0" sits at 16 to 18. The fitted
    // value starts at 58; characters 58 to 65 hold "4.123456", so the rest is not read and
    // 4.123456 is expected.
    rec += "123456789012345" + std::string("3.0") + std::string(39, ' ') + "4.1234567890\r\n";  // fitted at 58
    // Two numbers one blank apart within the field are both read.
    rec += " c1            " + std::string(40, ' ') + "-2.5 " + "3.25\r\n";                    // 56 to 59, 61 to 64
    rec += parameter_header;
    // Ten nines fill the name columns 1 to 10, so only the "0.5" at 13 to 15 is read.
    rec += "9999999999  0.5\r\n";
    // "1234.56789" starts at 55, so characters 55 to 60 hold "1234.5", and that is the estimate.
    rec += "  kd      " + std::string(44, ' ') + "1234.56789\r\n";  // estimate at 55
    // An exponent with "e" is read, and only the first number of the field is taken.
    rec += "  dt50       1.0e1 99.0 99.0\r\n";
    // A "d" exponent gives 200, and a number ending in a bare point gives -7.
    rec += "  masini     2d2\r\n";
    rec += "  komeql     -7.\r\n";
    GenerationState state;
    read_record(state, rec, 1, 1);
    EXPECT_EQ(state.mr_mea(1), 3.0f);
    EXPECT_EQ(state.mr_fit(1), 4.123456f);
    EXPECT_EQ(state.cl_mea(1), -2.5f);
    EXPECT_EQ(state.cl_fit(1), 3.25f);
    EXPECT_EQ(state.FacSorNeqEql, 0.5f);
    EXPECT_EQ(state.CofRatDes, 1234.5f);
    EXPECT_EQ(state.DT50Ref, 10.0f);
    EXPECT_EQ(state.MasIni, 200.0f);
    EXPECT_EQ(state.KomEql, -7.0f);
}

// The first line holding "95%" precedes the residual table. The line after it is skipped, and rows
// a to e become the five estimates, while the real parameter table later in the record is not
// read.
TEST(RunRecord, TakesAnEarlierLineHolding95PercentForTheParameterHeader) {
    const std::string rec = crlf({" Convergence: 95% of the runs", " skipped",
                                  "  a         1.0", "  b         2.0", "  c         3.0", "  d         4.0",
                                  "  e         5.0"}) +
                            residual_header + four_rows + parameter_header + parameter_rows;
    GenerationState state;
    read_record(state, rec, 4, 1);
    EXPECT_EQ(state.FacSorNeqEql, 1.0f);
    EXPECT_EQ(state.CofRatDes, 2.0f);
    EXPECT_EQ(state.DT50Ref, 3.0f);
    EXPECT_EQ(state.MasIni, 4.0f);
    EXPECT_EQ(state.KomEql, 5.0f);
}

// End to end: the failures of the run record phase.

// Four rows of relative difference 0.5 in both series: S = 1.0 over 1.5.
const std::string four_halves = residual(" m1", "3.0", "2.0") + residual(" c1", "3.0", "2.0") +
                                residual(" m2", "3.0", "2.0") + residual(" c2", "3.0", "2.0") +
                                residual(" m3", "3.0", "2.0") + residual(" c3", "3.0", "2.0") +
                                residual(" m4", "3.0", "2.0") + residual(" c4", "3.0", "2.0");

// These listing rows go to "source_output.txt" before the two standard deviation lines.
const std::string four_halves_listing = test_support::mass_header + test_support::listing_of_halves(4) +
                                        test_support::concentration_header + test_support::listing_of_halves(4);
// With one temperature row: sqrt(1.0 / 1.5) = 0.81649658.
const std::string four_halves_output =
    four_halves_listing + crlf({"Standard deviation of relative differences of masses         =     0.8165",
                                "Standard deviation of relative differences of concentrations =     0.8165"});
// With two: sqrt(1.0 / 1.0).
const std::string four_halves_output_six_parameters =
    four_halves_listing + crlf({"Standard deviation of relative differences of masses         =     1.0000",
                                "Standard deviation of relative differences of concentrations =     1.0000"});

// Cases that expect "source_output.txt" to still hold this text failed before the listing was
// written. Cases that expect a four_halves output show the listing and deviations are written
// before the parameter table is read.
const std::string earlier_output = crlf({"from an earlier run"});
// The routine trace that ends each run-time failure message of this phase.
const std::string trace = "active routines: generate_datasets > read_run_record";

struct Outcome {
    test_support::RunResult result;
    std::string output;     // "source_output.txt" afterwards
    std::string rec;        // "source.rec" afterwards
};

// Runs generate_datasets on four observation rows; "source_output.txt" holds
// a line of an earlier run, and "source.rec" is left out when `rec` is null.
Outcome run(const char* rec, int temperature_rows = 1) {
    ScratchFolder folder;
    // Two datasets passes the check the smoke test shows failing for 1.
    folder.write("nr_of_datasets.txt", crlf({"datasets", "2"}));
    // A source table with four observation rows and the given number of temperature rows.
    folder.write("source.vkf", source_vkf(temperature_rows, 4));
    folder.write("source_output.txt", earlier_output);
    if (rec != nullptr) folder.write("source.rec", rec);
    Outcome outcome{test_support::run_in(folder, test_support::generate_program()), "", ""};
    outcome.output = folder.read("source_output.txt");
    // Read even when the run record was left out; the missing-file case expects it empty
    // afterwards.
    outcome.rec = folder.read("source.rec");
    return outcome;
}

// A header not found ends the run with status 1, the not-found lines on standard output and
// not_found_stop on standard error.
TEST(RunRecordRun, StopsWhenATableHeaderIsMissing) {
    struct Case {
        const char* label;
        std::string rec;
        bool rec_exists;
        std::string out;
        std::string output;
    };
    // The message names the searched text, unit 10002 and the routine that searched.
    const std::string residual_not_found =
        not_found_lines("Observation            Measured", 10002, "in subroutine find_text_string_anywhere");
    const Case cases[] = {
        {"source.rec missing", "", false, residual_not_found, earlier_output},
        {"source.rec empty", "", true, residual_not_found, earlier_output},
        {"11 blanks in the residual header",
         crlf({" Observation           Measured", ""}) + four_halves + parameter_header + parameter_rows, true,
         residual_not_found, earlier_output},
        {"no line holds 95%",
         residual_header + four_halves + crlf({" Parameter        Estimated", ""}) + parameter_rows, true,
         not_found_lines("95%", 10002, "in subroutine find_text_string_anywhere"),
         four_halves_output},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.rec_exists ? c.rec.c_str() : nullptr);
        EXPECT_EQ(o.result.status, 1) << c.label;
        EXPECT_EQ(o.result.out, c.out) << c.label;
        EXPECT_EQ(o.result.err, lf({not_found_stop})) << c.label;
        EXPECT_EQ(o.output, c.output) << c.label;
        EXPECT_EQ(o.rec, c.rec) << c.label;  // a missing run record is created empty
    }
}

// Running out of lines ends the run with status 2 and an end-of-file failure on unit 10002, with
// nothing on standard output.
TEST(RunRecordRun, EndsWithEndOfFileWhenATableIsShort) {
    struct Case {
        const char* label;
        std::string rec;
        int temperature_rows;
        std::string output;
    };
    const Case cases[] = {
        {"seven residual lines of eight", residual_header + four_halves.substr(0, four_halves.rfind(" c4")), 1,
         earlier_output},
        {"no line after the residual header", crlf({" Observation            Measured"}), 1, earlier_output},
        {"five parameter rows with two temperature rows",
         residual_header + four_halves + parameter_header + parameter_rows.substr(0, parameter_rows.rfind("  molent")),
         2, four_halves_output_six_parameters},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.rec.c_str(), c.temperature_rows);
        EXPECT_EQ(o.result.status, 2) << c.label;
        EXPECT_EQ(o.result.out, "") << c.label;
        EXPECT_EQ(o.result.err,
                  lf({"run-time failure: end of file: no more lines to read, unit 10002, file \"source.rec\"", trace}))
            << c.label;
        EXPECT_EQ(o.output, c.output) << c.label;
    }
}

// Status 2 goes with "end of file" and status 3 with "unreadable input". Only the start and the
// end of the message are compared.
TEST(RunRecordRun, EndsWhenAFieldHoldsTooFewOrUnreadableValues) {
    struct Case {
        const char* label;
        std::string rec;
        int status;
        std::string failure;
        std::string output;
    };
    // The second number sits at 66 to 68, past the field of characters 16 to 65. The field holds
    // only "3.0", and reading the fitted value ends with end of file.
    const std::string one_number = residual_header + residual(" m1", "3.0", "2.0") +
                                   " c1            3.0" + std::string(47, ' ') + "2.0\r\n" +
                                   four_halves.substr(four_halves.find(" m2"));
    // A name longer than 15 characters reaches into the field.
    const std::string long_name = residual_header + residual(" m1", "3.0", "2.0") +
                                  " concentration_c1 3.0  2.0\r\n" + four_halves.substr(four_halves.find(" m2"));
    // The kd row has nothing in characters 11 to 60.
    const std::string blank_estimate = residual_header + four_halves + parameter_header +
                                       crlf({"  fne            0.250000", "  kd"}) +
                                       parameter_rows.substr(parameter_rows.find("  dt50"));
    const std::string word_estimate = residual_header + four_halves + parameter_header +
                                      crlf({"  fne            0.250000", "  kd        n/a"}) +
                                      parameter_rows.substr(parameter_rows.find("  dt50"));
    const Case cases[] = {
        {"one number in characters 16 to 65", one_number, 2, "end of file", earlier_output},
        {"name running into the field", long_name, 3, "unreadable input", earlier_output},
        {"no number in characters 11 to 60", blank_estimate, 2, "end of file", four_halves_output},
        {"no number at the start of characters 11 to 60", word_estimate, 3, "unreadable input",
         four_halves_output},
    };
    // Every failure message ends with the unit, the file and the trace line.
    const std::string place = ", unit 10002, file \"source.rec\"\n" + trace + "\n";
    for (const Case& c : cases) {
        const Outcome o = run(c.rec.c_str());
        EXPECT_EQ(o.result.status, c.status) << c.label;
        EXPECT_EQ(o.result.out, "") << c.label;
        const std::string start = "run-time failure: " + c.failure + ": ";
        EXPECT_EQ(o.result.err.substr(0, start.size()), start) << c.label << ": " << o.result.err;
        // The length check keeps substr from being called with a start past the string.
        EXPECT_TRUE(o.result.err.size() > place.size() &&
                    o.result.err.substr(o.result.err.size() - place.size()) == place)
            << c.label << ": " << o.result.err;
        EXPECT_EQ(o.output, c.output) << c.label;
    }
}

}  // namespace
