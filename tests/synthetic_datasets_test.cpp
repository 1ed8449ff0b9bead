/*
 * Checks the generation of synthetic datasets, mostly by running the built generate_datasets
 * program in scratch folders and comparing the files it leaves against fixtures and against other
 * runs. The end-to-end cases cover a zero spread, all measurements missing, repeatability from one
 * seed, dataset counts that grow or shrink between runs, and 9999 datasets under a limit of 256
 * open files. The in-process test draws the random stream once by hand, resets it and calls
 * write_synthetic_datasets, which shows in which order the valid values take the deviates. Files
 * are compared byte for byte, with their CR LF line ends.
 */
#include "generate_datasets/synthetic_datasets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "generate_datasets/random_numbers.h"
#include "generate_datasets/random_numbers_testing.h"
#include "generate_datasets/write_vkf_file_testing.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using generate_datasets::real;
using test_support::crlf;
using test_support::lf;
using test_support::ScratchFolder;

// Only the entries directly in the folder are listed, without descending into subfolders; a set
// makes the comparisons ignore order.
std::set<std::string> file_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs generate_datasets on the fixture's inputs in `folder`: the run is
// silent and successful, and the folder holds its inputs unchanged and
// exactly the expected outputs, byte for byte, and nothing else.
void expect_fixture_run(const ScratchFolder& folder, const std::string& fixture) {
    SCOPED_TRACE(fixture);
    const fs::path input = test_support::fixture_input(fixture);
    const fs::path expected = test_support::fixture_expected(fixture);
    folder.copy_from(input);
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The input names start the wanted set, and each input must come out unchanged.
    std::set<std::string> wanted = file_names(input);
    for (const std::string& name : wanted) {
        EXPECT_EQ(folder.read(name), test_support::read_file(input / name)) << name;
    }
    for (const std::string& name : file_names(expected)) {
        wanted.insert(name);
        // An expected file that is missing is not read here, because read_file would throw; the
        // set comparison below reports it instead.
        if (folder.exists(name)) {
            EXPECT_EQ(folder.read(name), test_support::read_file(expected / name)) << name;
        }
    }
    // Catches both expected outputs that are missing and any extra file the run left behind.
    EXPECT_EQ(file_names(folder.path()), wanted);
}

TEST(SyntheticDatasetsRun, ZeroSpreadGivesFittedValuesAndStillTakesTheSeed) {
    ScratchFolder folder;
    expect_fixture_run(folder, "datasets_sd_zero");
}

TEST(SyntheticDatasetsRun, AllMeasurementsMissingDrawsNothingAndWritesNoSeed) {
    // Its "prescribed_seed.txt" is unreadable: the run succeeds only when it
    // never fetches a seed.
    ScratchFolder folder;
    // The fixture's seed file cannot be read, so this passes only if the run never asks for a
    // seed.
    expect_fixture_run(folder, "datasets_all_missing");
    EXPECT_FALSE(folder.exists("seed.txt"));
}

// The two folders differ only in the dataset count, 3 against 5.
TEST(SyntheticDatasetsRun, SameSeedRepeatsDatasetsAndLargerNOnlyAddsDatasets) {
    const fs::path input = test_support::fixture_input("datasets_spread");
    ScratchFolder three, five;
    three.copy_from(input);
    five.copy_from(input);
    five.write("nr_of_datasets.txt", crlf({"number of datasets", "5"}));
    ASSERT_EQ(test_support::run_in(three, test_support::generate_program()).status, 0);
    ASSERT_EQ(test_support::run_in(five, test_support::generate_program()).status, 0);

    // The seed written does not depend on the dataset count.
    EXPECT_EQ(three.read("seed.txt"), crlf({" seedgenerator =   -20240607"}));
    EXPECT_EQ(five.read("seed.txt"), three.read("seed.txt"));
    // The first three datasets match byte for byte, so each dataset draws from the stream in turn
    // and a larger count only adds datasets at the end.
    for (const char* name : {"0001.vkf", "0002.vkf", "0003.vkf"}) {
        EXPECT_EQ(three.read(name), five.read(name)) << name;
    }
    EXPECT_FALSE(three.exists("0004.vkf"));
    EXPECT_TRUE(five.exists("0005.vkf"));
    // The datasets differ from each other, so the comparisons above are not
    // met by any constant output.
    EXPECT_NE(five.read("0001.vkf"), five.read("0002.vkf"));
    EXPECT_NE(five.read("0004.vkf"), five.read("0005.vkf"));
    // Two batch lines per dataset, in dataset order, then "cleanup" and "pause".
    EXPECT_EQ(three.read("run_zolvadis.bat"), crlf({" ..\\dis_bin\\zolvavk 0001", " ..\\pest\\pest 0001",
                                                    " ..\\dis_bin\\zolvavk 0002", " ..\\pest\\pest 0002",
                                                    " ..\\dis_bin\\zolvavk 0003", " ..\\pest\\pest 0003",
                                                    " cleanup", " pause"}));

    // The same seed and inputs once more, over the files of the first run.
    const std::string first_run[] = {three.read("0001.vkf"), three.read("0002.vkf"), three.read("0003.vkf"),
                                     three.read("run_zolvadis.bat"), three.read("source_output.txt")};
    // A second run over the first one's files reproduces every output exactly, so each output is
    // rewritten and not appended to.
    ASSERT_EQ(test_support::run_in(three, test_support::generate_program()).status, 0);
    const std::string second_run[] = {three.read("0001.vkf"), three.read("0002.vkf"), three.read("0003.vkf"),
                                      three.read("run_zolvadis.bat"), three.read("source_output.txt")};
    for (std::size_t i = 0; i < std::size(first_run); ++i) EXPECT_EQ(second_run[i], first_run[i]) << i;
}

// With four datasets and then two, the second run leaves 0004.vkf as it was, yet rewrites the
// batch file to list only datasets 1 and 2.
TEST(SyntheticDatasetsRun, SmallerNLeavesTheLaterDatasetsOfAnEarlierRun) {
    ScratchFolder folder;
    folder.copy_from(test_support::fixture_input("datasets_spread"));
    folder.write("nr_of_datasets.txt", crlf({"number of datasets", "4"}));
    ASSERT_EQ(test_support::run_in(folder, test_support::generate_program()).status, 0);
    const std::string fourth = folder.read("0004.vkf");

    folder.write("nr_of_datasets.txt", crlf({"number of datasets", "2"}));
    ASSERT_EQ(test_support::run_in(folder, test_support::generate_program()).status, 0);
    EXPECT_EQ(folder.read("0004.vkf"), fourth);
    EXPECT_EQ(folder.read("run_zolvadis.bat"), crlf({" ..\\dis_bin\\zolvavk 0001", " ..\\pest\\pest 0001",
                                                     " ..\\dis_bin\\zolvavk 0002", " ..\\pest\\pest 0002",
                                                     " cleanup", " pause"}));
}

// A source of `n_obs` rows at one temperature and its run record.
void write_source(const ScratchFolder& folder, int n_obs) {
    // Each observation row has time i, temperature 20.0, mass 1.0, concentration 0.5 and set 1. In
    // the record, for i = 1, the mass line reads measured 1.01 and calculated 1.01, since 1.012
    // prints as 1.01 with two decimals.
    std::string vkf = crlf({"1 NumRepSet (-)", "table Tem (C)", "20.0", "end_table", "table Observations"});
    std::string rec = crlf({" Parameter        Estimated         95% percent confidence limits", " value",
                            " fne          0.4", " kdes         0.02", " dt50         10.0", " masini       1.5",
                            " komeql       2.0", " Observation            Measured       Calculated", " value"});
    char line[128];
    for (int i = 1; i <= n_obs; ++i) {
        std::snprintf(line, sizeof line, "%d.0 20.0 1.0 0.5 1\r\n", i);
        vkf += line;
        std::snprintf(line, sizeof line, " mr_%-10d %-14.2f %-14.2f\r\n", i, 1.0 + 0.01 * i, 1.0 + 0.012 * i);
        rec += line;
        std::snprintf(line, sizeof line, " cl_%-10d %-14.3f %-14.3f\r\n", i, 0.5 - 0.002 * i, 0.5 - 0.0025 * i);
        rec += line;
    }
    vkf += crlf({"end_table"});
    folder.write("source.vkf", vkf);
    folder.write("source.rec", rec);
}

// Under ulimit -n 256, a run that kept one file open for each dataset would fail long before the
// 9999 datasets that four-digit names allow; the first line of the count file is empty.
TEST(SyntheticDatasetsRun, MostDatasetsRunWithFewFileHandles) {
    ScratchFolder folder;
    write_source(folder, 40);
    folder.write("nr_of_datasets.txt", crlf({"", "9999"}));
    folder.write("prescribed_seed.txt", crlf({"4711"}));
    const auto result = test_support::run_in(folder, test_support::generate_program(), "ulimit -n 256 &&");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");

    std::string batch;
    char line[64];
    for (int k = 1; k <= 9999; ++k) {
        std::snprintf(line, sizeof line, " ..\\dis_bin\\zolvavk %04d\r\n ..\\pest\\pest %04d\r\n", k, k);
        batch += line;
    }
    batch += crlf({" cleanup", " pause"});
    EXPECT_EQ(folder.read("run_zolvadis.bat"), batch);

    // Five parameter lines, five header lines, 40 rows and "end_table".
    const std::string end = crlf({"end_table"});
    for (int k = 1; k <= 9999; ++k) {
        std::snprintf(line, sizeof line, "%04d.vkf", k);
        const std::string table = folder.read(line);
        const auto lines = std::count(table.begin(), table.end(), '\n');
        ASSERT_EQ(lines, 51) << line;
        // Each dataset file must end in "end_table" with its CR LF.
        ASSERT_EQ(table.compare(table.size() - end.size(), end.size(), end), 0) << line;
    }
    // The 9999 datasets plus the four inputs written above and three other files.
    EXPECT_EQ(file_names(folder.path()).size(), 9999u + 7u);
}

// In process: the order in which the values take the deviates of the one
// stream, checked against the stream drawn directly.
TEST(SyntheticDatasets, ValidValuesTakeDeviatesInRowOrderMassBeforeConcentration) {
    ScratchFolder folder;
    test_support::InFolder in_folder(folder);
    folder.write("prescribed_seed.txt", crlf({"777"}));

    const real sd_mass = 0.1f, sd_conc = 0.5f;
    // Dataset by dataset: mass 1, concentration 2, mass 3, concentration 3.
    generate_datasets::reset_random_stream_for_testing();
    // Dataset k + 1 takes factor[4k + 1] to factor[4k + 4] and index 0 stays unused, so dataset 2
    // uses factor[5] to factor[8].
    real factor[9];
    for (int k = 0; k < 2; ++k) {
        factor[4 * k + 1] = generate_datasets::normal_ran3(1.0f, sd_mass);
        factor[4 * k + 2] = generate_datasets::normal_ran3(1.0f, sd_conc);
        factor[4 * k + 3] = generate_datasets::normal_ran3(1.0f, sd_mass);
        factor[4 * k + 4] = generate_datasets::normal_ran3(1.0f, sd_conc);
    }
    // A ninth deviate, which shows below that the call takes exactly eight.
    const real following = generate_datasets::normal_ran3(1.0f, sd_mass);
    // Closes whatever units the reference draws opened before the second pass.
    rt::close_all_units();

    generate_datasets::GenerationState state;
    state.nr_of_datasets = 2;
    state.n_obs = 3;
    state.obs_table_line = 1;
    state.n_temperature_rows = 1;
    state.sd_rel_mass = sd_mass;
    state.sd_rel_conc = sd_conc;
    state.source_text.allocate("source_text", 1);
    state.source_text(1) = "table Observations";
    for (auto* array : {&state.tim, &state.tem, &state.mr_mea, &state.cl_mea, &state.mr_fit, &state.cl_fit,
                        &state.mr_data, &state.cl_data}) {
        array->allocate("array", 3);
    }
    state.rep.allocate("rep", 3);
    // -99.0 marks a missing value, while -98.99 counts as valid. Row 1 has a mass and no
    // concentration, row 2 the other way round, and row 3 both, so the deviates go to mass 1,
    // concentration 2, mass 3 and concentration 3. The data are fitted × deviate; the measured
    // value only decides whether a row counts.
    const real mr_mea[] = {1.0f, -99.0f, -98.99f}, cl_mea[] = {-99.0f, 0.5f, -98.99f};
    const real mr_fit[] = {2.0f, 3.0f, 4.0f}, cl_fit[] = {0.2f, 0.3f, 0.4f};
    for (std::int32_t i = 1; i <= 3; ++i) {
        state.tim(i) = static_cast<real>(i);
        state.tem(i) = 20.0f;
        state.rep(i) = 1;
        state.mr_mea(i) = mr_mea[i - 1];
        state.cl_mea(i) = cl_mea[i - 1];
        state.mr_fit(i) = mr_fit[i - 1];
        state.cl_fit(i) = cl_fit[i - 1];
    }

    // Both resets make the call start from the same point as the reference draws.
    generate_datasets::reset_random_stream_for_testing();
    generate_datasets::reset_write_vkf_file_for_tests();
    generate_datasets::write_synthetic_datasets(state);

    // The arrays hold the last dataset's values.
    const auto bits = [](real value) {
        std::uint32_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    EXPECT_EQ(bits(state.mr_data(1)), bits(2.0f * factor[5]));
    // A missing value is written as -99.9999 and takes no deviate.
    EXPECT_EQ(bits(state.cl_data(1)), bits(-99.9999f));
    EXPECT_EQ(bits(state.mr_data(2)), bits(-99.9999f));
    EXPECT_EQ(bits(state.cl_data(2)), bits(0.3f * factor[6]));
    EXPECT_EQ(bits(state.mr_data(3)), bits(4.0f * factor[7]));
    EXPECT_EQ(bits(state.cl_data(3)), bits(0.4f * factor[8]));
    // Eight deviates taken, no more.
    EXPECT_EQ(bits(generate_datasets::normal_ran3(1.0f, sd_mass)), bits(following));

    // Builds an expected row with the same rt::put_fixed widths the rows use, 10, 10, 12 and 12,
    // followed by the fixed tail.
    const auto row = [](real tim, real mr, real cl) {
        std::string text;
        rt::put_fixed(text, tim, 10, 1);
        rt::put_fixed(text, 20.0f, 10, 1);
        rt::put_fixed(text, mr, 12, 4);
        rt::put_fixed(text, cl, 12, 4);
        return text + "     1   OBS    ";
    };
    const std::string first = folder.read("0001.vkf");
    // Dataset 1 uses factor[1] to factor[4]; find is used because the rows follow header lines.
    EXPECT_NE(first.find(crlf({row(1.0f, 2.0f * factor[1], -99.9999f), row(2.0f, -99.9999f, 0.3f * factor[2]),
                               row(3.0f, 4.0f * factor[3], 0.4f * factor[4]), "end_table"})),
              std::string::npos)
        << first;
}

}  // namespace
