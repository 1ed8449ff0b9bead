/*
 * Checks the writer of a dataset's table file and of the batch file. Each test fills a Dataset,
 * whose write copies rows and header lines into 1-based run-time arrays and calls write_vkf_file.
 * The test then reads the files back from a scratch folder made current for it. The table file of
 * dataset n goes to unit n and is closed after writing, while the batch file stays open across
 * calls.
 */
#include "generate_datasets/write_vkf_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generate_datasets/write_vkf_file_testing.h"
#include "runtime/failure.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using generate_datasets::real;
using test_support::crlf;

// One row of the observation table, in the order of its columns; rep is the replicate number
// written in the fifth column.
struct Observation {
    real tim, tem, mr, cl;
    std::int32_t rep;
};

// One dataset as the generation phase hands it to the writer.
struct Dataset {
    // One row or none gives five parameter lines; more than one adds the MolEntTra line.
    std::int32_t n_temperature_rows = 1;
    // These defaults write exactly five_parameter_lines, for example KomEql 123.456 as 0.123E+03.
    real DT50Ref = 20.0f, MasIni = 1.5f, KomEql = 123.456f, FacSorNeqEql = 0.0123456f, CofRatDes = -1.5f,
         MolEntTra = 65.4f;
    std::vector<std::string> header;
    std::vector<Observation> rows;

    void write(std::int32_t dataset, std::int32_t nr_of_datasets) const {
        const auto n_obs = static_cast<std::int32_t>(rows.size());
        // The header lines come before the table, so their count is the line of the table heading:
        // 2 for small_dataset, its "table Observations" line.
        const auto obs_table_line = static_cast<std::int32_t>(header.size());
        rt::Array1<real> tim, tem, mr_data, cl_data;
        rt::Array1<std::int32_t> rep;
        rt::Array1<std::string> source_text;
        tim.allocate("tim", n_obs);
        tem.allocate("tem", n_obs);
        mr_data.allocate("mr_data", n_obs);
        cl_data.allocate("cl_data", n_obs);
        rep.allocate("rep", n_obs);
        source_text.allocate("source_text", obs_table_line);
        for (std::int32_t i = 1; i <= n_obs; ++i) {
            const Observation& row = rows[static_cast<std::size_t>(i - 1)];
            tim(i) = row.tim;
            tem(i) = row.tem;
            mr_data(i) = row.mr;
            cl_data(i) = row.cl;
            rep(i) = row.rep;
        }
        // Header lines are passed as held, 100 characters each, and the expected body keeps their
        // trailing blanks.
        for (std::int32_t i = 1; i <= obs_table_line; ++i) source_text(i) = header[static_cast<std::size_t>(i - 1)];
        generate_datasets::write_vkf_file(dataset, nr_of_datasets, n_obs, n_temperature_rows, tim, tem, mr_data,
                                          cl_data, rep, DT50Ref, MasIni, KomEql, FacSorNeqEql, CofRatDes,
                                          MolEntTra, obs_table_line, source_text);
    }
};

// A header line as the source table phase keeps it: 100 characters.
std::string header_line(const std::string& text) { return text + std::string(100 - text.size(), ' '); }

// Rows picked for the number formats: 98765.4321f is written 98765.4297, the digits of the nearest
// float; -0.00004 becomes -0.0000 with its sign; replicate 12 fills two columns.
Dataset small_dataset() {
    Dataset d;
    d.header = {header_line("  0.500E+00 ThetaSol      (-)"), header_line("table Observations")};
    d.rows = {{0.0f, 20.0f, 1.5f, 0.25f, 1}, {7.0f, 12.5f, -99.9999f, 98765.4321f, 2},
              {365.3f, -3.0f, -0.00004f, -99.9999f, 12}};
    return d;
}

class WriteVkfFileTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the reset happens with the scratch folder
    // already current.
    WriteVkfFileTest() { generate_datasets::reset_write_vkf_file_for_tests(); }

    // The batch file stays open for the run; close it to read what it holds.
    std::string batch_file() {
        // Closing flushes the buffered batch lines to disk; the unit stays closed afterwards.
        rt::close_unit(generate_datasets::batch_unit);
        return folder.read("run_zolvadis.bat");
    }

    test_support::ScratchFolder folder;
    test_support::InFolder in_folder{folder};
};

// Each value takes an 11-column exponent field, then a blank, the name in 14 columns and its unit;
// MasIni comes first and DT50Ref last.
const std::string five_parameter_lines = crlf({
    "  0.150E+01 MasIni        (ug)",
    "  0.123E+03 KomEql        (L.kg-1)",
    "  0.123E-01 FacSorNeqEql  (-)",
    " -0.150E+01 CofRatDes     (d-1)",
    "  0.200E+02 DT50Ref       (d)",
});

// Header lines as passed, one line per observation ending in OBS, then end_table with no padding.
const std::string small_dataset_body = crlf({
    "  0.500E+00 ThetaSol      (-)                                                                       ",
    "table Observations                                                                                  ",
    "       0.0      20.0      1.5000      0.2500     1   OBS    ",
    "       7.0      12.5    -99.9999  98765.4297     2   OBS    ",
    "     365.3      -3.0     -0.0000    -99.9999    12   OBS    ",
    "end_table",
});

TEST_F(WriteVkfFileTest, WritesTableFileWithFiveParameterLines) {
    small_dataset().write(1, 2);
    EXPECT_EQ(folder.read("0001.vkf"), five_parameter_lines + small_dataset_body);
}

TEST_F(WriteVkfFileTest, AddsMolEntTraLineOnlyAboveOneTemperatureRow) {
    const struct {
        std::int32_t n_temperature_rows;
        const char* file;
        bool six_lines;
    } cases[] = {{0, "0001.vkf", false}, {1, "0002.vkf", false}, {2, "0003.vkf", true}, {7, "0004.vkf", true}};
    const std::string six_parameter_lines = five_parameter_lines + crlf({"  0.654E+02 MolEntTra     (kJ.mol-1)"});
    std::int32_t dataset = 0;
    for (const auto& c : cases) {
        Dataset d = small_dataset();
        d.n_temperature_rows = c.n_temperature_rows;
        d.write(++dataset, 99);
        EXPECT_EQ(folder.read(c.file), (c.six_lines ? six_parameter_lines : five_parameter_lines) + small_dataset_body)
            << "n_temperature_rows " << c.n_temperature_rows;
    }
}

// 9.9996 rounds up into the next exponent, 0.100E+02; 3.0e38 needs exponent +39; a minus sign
// takes the column before the digits.
TEST_F(WriteVkfFileTest, ExponentFieldsKeepThreeSignificantDigitsAndTheSign) {
    const struct {
        real value;
        const char* line;
    } cases[] = {
        {1.5f, "  0.150E+01 MasIni        (ug)"},  {123.456f, "  0.123E+03 MasIni        (ug)"},
        {0.0123456f, "  0.123E-01 MasIni        (ug)"}, {-1.5f, " -0.150E+01 MasIni        (ug)"},
        {0.0f, "  0.000E+00 MasIni        (ug)"},  {9.9996f, "  0.100E+02 MasIni        (ug)"},
        {3.0e38f, "  0.300E+39 MasIni        (ug)"}, {-1.0e-30f, " -0.100E-29 MasIni        (ug)"},
    };
    std::int32_t dataset = 0;
    for (const auto& c : cases) {
        Dataset d = small_dataset();
        d.MasIni = c.value;
        d.write(++dataset, 99);
        const std::string file = folder.read("000" + std::to_string(dataset) + ".vkf");
        // Only the first line, MasIni's, is compared, up to and including its CR LF.
        EXPECT_EQ(file.substr(0, file.find("\r\n") + 2), crlf({c.line})) << c.value;
    }
}

// A dataset's two commands are added as it is written; cleanup and pause follow once the dataset
// number reaches nr_of_datasets.
TEST_F(WriteVkfFileTest, BatchFileHoldsTwoCommandsPerDatasetThenCleanupAndPause) {
    small_dataset().write(1, 2);
    small_dataset().write(2, 2);
    EXPECT_EQ(batch_file(), crlf({
                                " ..\\dis_bin\\zolvavk 0001",
                                " ..\\pest\\pest 0001",
                                " ..\\dis_bin\\zolvavk 0002",
                                " ..\\pest\\pest 0002",
                                " cleanup",
                                " pause",
                            }));
}

// Earlier content longer than the new is replaced from the start, so no tail of x survives.
TEST_F(WriteVkfFileTest, ReplacesFilesOfAnEarlierRunFromTheirStart) {
    const std::string long_text(5000, 'x');
    folder.write("0001.vkf", long_text);
    folder.write("run_zolvadis.bat", long_text);
    small_dataset().write(1, 1);
    EXPECT_EQ(folder.read("0001.vkf"), five_parameter_lines + small_dataset_body);
    EXPECT_EQ(batch_file(), crlf({" ..\\dis_bin\\zolvavk 0001", " ..\\pest\\pest 0001", " cleanup", " pause"}));
}

// Units 1 and 2 carry the table files of datasets 1 and 2; closing each makes it complete on disk
// at once.
TEST_F(WriteVkfFileTest, ClosesEachTableFileAndKeepsTheBatchFileOpen) {
    small_dataset().write(1, 3);
    small_dataset().write(2, 3);
    EXPECT_FALSE(rt::unit_is_open(1));
    EXPECT_FALSE(rt::unit_is_open(2));
    EXPECT_TRUE(rt::unit_is_open(generate_datasets::batch_unit));
    // Complete on disk before the end of the run.
    EXPECT_EQ(folder.read("0002.vkf"), five_parameter_lines + small_dataset_body);
}

// Through /dev/full the opening and the buffered writes pass, and the loss shows at the flush.
// Dataset 1 stays whole, and the batch file holds only its commands, with no cleanup or pause.
TEST_F(WriteVkfFileTest, FailedWriteEndsTheRunAndLeavesEarlierDatasetsComplete) {
    std::filesystem::create_symlink("/dev/full", folder.path() / "0002.vkf");
    small_dataset().write(1, 3);
    const rt::RuntimeFailure failure = test_support::failure_of([] { small_dataset().write(2, 3); });
    EXPECT_EQ(failure.status, rt::ExitStatus::write_failure) << "writing to a full device went unnoticed";
    EXPECT_EQ(failure.diagnostic,
              "run-time failure: write failure: flush failed (No space left on device), unit 2, file \"0002.vkf\"");
    EXPECT_EQ(failure.trace, "active routines: write_vkf_file");
    EXPECT_EQ(folder.read("0001.vkf"), five_parameter_lines + small_dataset_body);
    EXPECT_EQ(batch_file(), crlf({" ..\\dis_bin\\zolvavk 0001", " ..\\pest\\pest 0001"}));
}

}  // namespace
