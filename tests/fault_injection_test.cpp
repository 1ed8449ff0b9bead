// Faults from outside, injected into whole runs of both programs: outputs
// that cannot be written, missing inputs, inputs in other line-end styles
// or with NUL bytes, tabs and very long lines, a "source.vkf" at the line
// limit, and standard output on a full device. Every run must end with its
// defined result, or with a diagnostic and a non-zero status; no run may end
// with status 0 and an incomplete file.
//
// generate_datasets runs on the inputs of tests/fixtures/datasets_sd_zero:
// every relative residual is 0, so the datasets are the fitted values
// whatever the seed, and the expected outputs there hold for any clock seed.
// postprocess_datasets runs on 20 run records whose estimates are those of
// tests/fixtures/postprocess_n20.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::crlf;
using test_support::lf;
using test_support::not_found_lines;
using test_support::not_found_stop;
using test_support::parameter_table_not_found_lines;
using test_support::ScratchFolder;
using test_support::stem;

using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

Files read_folder(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = test_support::read_file(entry.path());
    }
    return files;
}

void write_files(const ScratchFolder& folder, const Files& files) {
    for (const auto& [name, bytes] : files) folder.write(name, bytes);
}

// The lines of a text whose every line ends in CR LF.
Lines lines_of(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joined(const Lines& lines, std::string_view line_end = "\r\n", bool final_line_end = true) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || final_line_end) text += line_end;
    }
    return text;
}

// Line `index` (from 0) of a CR LF text replaced by `change`(that line).
std::string with_line(const std::string& text, std::size_t index,
                      const std::function<std::string(const std::string&)>& change) {
    Lines lines = lines_of(text);
    lines.at(index) = change(lines.at(index));
    return joined(lines);
}

std::string with_lines(const std::string& text, std::size_t first, std::size_t last,
                       const std::function<std::string(const std::string&)>& change) {
    Lines lines = lines_of(text);
    for (std::size_t i = first; i <= last; ++i) lines.at(i) = change(lines.at(i));
    return joined(lines);
}

// Characters from `keep` on with every run of blanks turned into one tab.
std::string tabs_for_blanks(const std::string& line, std::size_t keep) {
    std::string result = line.substr(0, keep);
    for (std::size_t i = keep; i < line.size(); ++i) {
        if (line[i] != ' ') result += line[i];
        else if (result.empty() || result.back() != '\t') result += '\t';
    }
    return result;
}

// The line filled up with blanks to `from` characters, then with `fill` to
// 10,000 characters.
std::string ten_thousand_characters(std::string line, std::size_t from, char fill = 'x') {
    if (line.size() < from) line.resize(from, ' ');
    line.resize(10000, fill);
    return line;
}

std::string with_nul(std::string_view before, std::string_view after) {
    std::string text(before);
    text += '\0';
    text += after;
    return text;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

bool starts_and_ends_with(const std::string& text, std::string_view start, std::string_view end) {
    return text.starts_with(start) && text.ends_with(end);
}

// A write failure names the unit and the file; the system's error text in
// between is the platform's.
void expect_write_failure(const test_support::RunResult& result, std::int32_t unit, const std::string& file,
                          const std::string& label) {
    EXPECT_EQ(result.status, 6) << label;
    const std::string diagnostic = first_line(result.err);
    EXPECT_TRUE(starts_and_ends_with(diagnostic, "run-time failure: write failure: ",
                                     ", unit " + std::to_string(unit) + ", file \"" + file + "\""))
        << label << ": " << diagnostic;
}

// ---- generate_datasets ------------------------------------------------------

Files generation_inputs() { return read_folder(test_support::fixture_input("datasets_sd_zero")); }
Files generation_outputs() { return read_folder(test_support::fixture_expected("datasets_sd_zero")); }

// Lines of "source.vkf" (from 0): 0 the first header line, 8 to 11 the
// observation rows. Of "source.rec": 6 to 10 the parameter rows, 12 the
// residual table's header, 14 to 21 the residual lines. In a dataset file
// line 5 is the copy of the first header line.
constexpr std::size_t vkf_first_row = 8;
constexpr std::size_t vkf_last_row = 11;
constexpr std::size_t vkf_observations_line = 7;
constexpr std::size_t rec_first_parameter_row = 6;
constexpr std::size_t rec_last_parameter_row = 10;
constexpr std::size_t rec_residual_header = 12;
constexpr std::size_t rec_first_residual_line = 14;
constexpr std::size_t rec_last_residual_line = 21;
constexpr std::size_t dataset_header_copy = 5;

const char* const dataset_files[] = {"0001.vkf", "0002.vkf"};

void expect_generation_outputs(const ScratchFolder& folder, const Files& expected, const std::string& label) {
    for (const auto& [name, bytes] : expected) {
        EXPECT_TRUE(folder.exists(name) && folder.read(name) == bytes) << label << ": " << name;
    }
}

// Each output written up to a failure as it should be; the one that failed
// left alone; every other output absent or complete, never cut short.
TEST(FaultInjectionRun, UnwritableOutputEndsWithWriteFailure) {
    const std::string first_batch_lines = crlf({" ..\\dis_bin\\zolvavk 0001", " ..\\pest\\pest 0001"});
    const struct {
        const char* file;
        std::int32_t unit;
        std::vector<std::string> written_before;
        std::string batch_file;  // the batch file's content when it must be cut short
    } cases[] = {
        {"source_output.txt", 10003, {}, ""},
        {"seed.txt", 100000, {"source_output.txt"}, ""},
        {"run_zolvadis.bat", 30001, {"source_output.txt", "seed.txt", "0001.vkf"}, ""},
        {"0002.vkf", 2, {"source_output.txt", "seed.txt", "0001.vkf"}, first_batch_lines},
    };
    const Files expected = generation_outputs();
    for (const auto& c : cases) {
        ScratchFolder folder;
        write_files(folder, generation_inputs());
        fs::create_symlink("/dev/full", folder.path() / c.file);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        expect_write_failure(result, c.unit, c.file, c.file);
        EXPECT_EQ(result.out, "") << c.file;
        EXPECT_TRUE(fs::is_symlink(folder.path() / c.file)) << c.file;
        for (const auto& name : c.written_before) {
            EXPECT_TRUE(folder.exists(name) && folder.read(name) == expected.at(name)) << c.file << ": " << name;
        }
        if (!c.batch_file.empty()) {
            EXPECT_EQ(folder.read("run_zolvadis.bat"), c.batch_file) << c.file;
        }
        for (const auto& [name, bytes] : expected) {
            if (name == c.file || (name == "run_zolvadis.bat" && !c.batch_file.empty())) continue;
            EXPECT_TRUE(!folder.exists(name) || folder.read(name) == bytes) << c.file << ": " << name << " cut short";
        }
    }
}

// A write beyond the file-size limit is a write failure like any other: the
// run is not killed with the files before it still in their buffers.
TEST(FaultInjectionRun, FileSizeLimitEndsWithWriteFailure) {
    if (std::getenv("PROGRAM_RUNNER") != nullptr) GTEST_SKIP() << "the limit would bind the emulator too";
    ScratchFolder folder;
    write_files(folder, generation_inputs());

    // 1024 bytes (/bin/sh counts blocks of 512): "source_output.txt" and
    // "seed.txt" fit, "0001.vkf" does not.
    const auto result = test_support::run_in(folder, test_support::generate_program(), "ulimit -f 2 &&");

    expect_write_failure(result, 1, "0001.vkf", "0001.vkf over the limit");
    const Files expected = generation_outputs();
    for (const char* name : {"source_output.txt", "seed.txt"}) {
        EXPECT_TRUE(folder.exists(name) && folder.read(name) == expected.at(name)) << name;
    }
    EXPECT_FALSE(folder.exists("0002.vkf"));
}

// Each input missing in turn: the opening creates the missing file empty and
// the run ends at its first read; without "prescribed_seed.txt" the seed
// comes from the clock.
TEST(FaultInjectionRun, GenerateWithEachInputMissing) {
    const std::string rec_not_found = not_found_lines("Observation            Measured", 10002,
                                                      "in subroutine find_text_string_anywhere");
    const struct {
        const char* missing;
        int status;
        std::string out;
        std::string err_first_line;
    } cases[] = {
        {"nr_of_datasets.txt", 2, "",
         "run-time failure: end of file: no more lines to read, unit 10004, file \"nr_of_datasets.txt\""},
        {"source.vkf", 2, "", "run-time failure: end of file: no more lines to read, unit 10001, file \"source.vkf\""},
        {"source.rec", 1, rec_not_found, not_found_stop},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = generation_inputs();
        inputs.erase(c.missing);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        EXPECT_EQ(result.status, c.status) << c.missing;
        EXPECT_EQ(result.out, c.out) << c.missing;
        EXPECT_EQ(first_line(result.err), c.err_first_line) << c.missing;
        EXPECT_EQ(folder.read(c.missing), "") << c.missing << ": created empty";
        EXPECT_EQ(folder.read("source_output.txt"), "") << c.missing;
        for (const char* output : {"seed.txt", "run_zolvadis.bat", "0001.vkf"}) {
            EXPECT_FALSE(folder.exists(output)) << c.missing << ": " << output;
        }
    }

    ScratchFolder folder;
    Files inputs = generation_inputs();
    inputs.erase("prescribed_seed.txt");
    write_files(folder, inputs);
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(folder.exists("prescribed_seed.txt")) << "an existence test creates nothing";
    Files expected = generation_outputs();
    expected.erase("seed.txt");
    expect_generation_outputs(folder, expected, "clock seed");
    // " seedgenerator =" and the clock seed right-aligned in 12 columns.
    const std::string seed_line = folder.read("seed.txt");
    ASSERT_EQ(seed_line.size(), 30u) << seed_line;
    EXPECT_EQ(seed_line.substr(0, 16), " seedgenerator =");
    EXPECT_EQ(seed_line.substr(28), "\r\n");
    const std::int32_t seed = std::stoi(seed_line.substr(16, 12));
    EXPECT_TRUE(seed >= -8643457 && seed <= -3458) << seed;
}

// Inputs changed in ways that must not change the outputs: other line ends
// (the outputs stay CR LF), tabs between values (read as blanks), lines of
// 10,000 characters whose values stand where they are read; and header lines
// with a NUL byte, a tab or 10,000 characters, copied into every dataset file
// as their first 100 characters.
TEST(FaultInjectionRun, GenerateReadsInputVariantsAlike) {
    using Change = std::function<void(Files&)>;
    auto relined = [](std::string_view line_end, bool final_line_end) {
        return Change([=](Files& files) {
            for (auto& [name, bytes] : files) bytes = joined(lines_of(bytes), line_end, final_line_end);
        });
    };
    const std::string long_header = ten_thousand_characters(
        "* zolvadis table file of the fit to the measured data", 53, 'y');
    const std::string nul_tab_header = with_nul("*\tzolvadis", "table file of the fit to the measured data");
    const struct {
        const char* label;
        Change change;
        std::string header_copy;  // the first header line as copied, when changed
    } cases[] = {
        {"CR LF", [](Files&) {}, ""},
        {"LF", relined("\n", true), ""},
        {"CR LF, no line end after the last line", relined("\r\n", false), ""},
        {"LF, no line end after the last line", relined("\n", false), ""},
        {"tabs between values",
         [](Files& files) {
             files["source.vkf"] = with_lines(files["source.vkf"], vkf_first_row, vkf_last_row,
                                              [](const std::string& row) { return tabs_for_blanks(row, 0); });
             std::string& rec = files["source.rec"];
             rec = with_lines(rec, rec_first_parameter_row, rec_last_parameter_row,
                              [](const std::string& row) { return tabs_for_blanks(row, 10); });
             rec = with_lines(rec, rec_first_residual_line, rec_last_residual_line,
                              [](const std::string& line) { return tabs_for_blanks(line, 15); });
             files["nr_of_datasets.txt"] = crlf({"number\tof\tdatasets", "\t2\tdatasets"});
             files["prescribed_seed.txt"] = crlf({"\t12345\tseed"});
         },
         ""},
        {"lines of 10,000 characters",
         [](Files& files) {
             files["source.vkf"] = with_lines(files["source.vkf"], vkf_first_row, vkf_last_row,
                                              [](const std::string& row) {
                                                  return ten_thousand_characters(row, row.size() + 1);
                                              });
             std::string& rec = files["source.rec"];
             const Lines lines = lines_of(rec);
             for (std::size_t i = 0; i < lines.size(); ++i) {
                 // Residual values are read from characters 16 to 65,
                 // estimates from 11 to 60; the rest of a line is not read.
                 const std::size_t from = i >= rec_first_residual_line ? 65
                                          : i >= rec_first_parameter_row && i <= rec_last_parameter_row
                                              ? 60
                                              : lines[i].size() + 1;
                 rec = with_line(rec, i, [&](const std::string& line) { return ten_thousand_characters(line, from); });
             }
             files["nr_of_datasets.txt"] =
                 crlf({ten_thousand_characters("number of datasets", 19), ten_thousand_characters("2", 2)});
             files["prescribed_seed.txt"] = crlf({ten_thousand_characters("12345", 6)});
         },
         ""},
        {"NUL byte and tab in a header line",
         [&](Files& files) {
             files["source.vkf"] =
                 with_line(files["source.vkf"], 0, [&](const std::string&) { return nul_tab_header; });
         },
         nul_tab_header},
        {"header line of 10,000 characters",
         [&](Files& files) {
             files["source.vkf"] =
                 with_line(files["source.vkf"], 0, [&](const std::string&) { return long_header; });
         },
         long_header.substr(0, 100)},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = generation_inputs();
        c.change(inputs);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        EXPECT_EQ(result.status, 0) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err, "") << c.label;
        Files expected = generation_outputs();
        if (!c.header_copy.empty()) {
            std::string copy = c.header_copy;
            copy.resize(100, ' ');
            for (const char* name : dataset_files) {
                expected[name] =
                    with_line(expected[name], dataset_header_copy, [&](const std::string&) { return copy; });
            }
        }
        expect_generation_outputs(folder, expected, c.label);
    }
}

// A NUL byte inside a number is unreadable input; an identifier that begins
// beyond column 120 of a long line is not found.
TEST(FaultInjectionRun, GenerateEndsOnUnreadableOrHiddenInput) {
    const std::string beyond_column_120 = std::string(120, ' ');
    const struct {
        const char* label;
        std::string file;
        std::size_t line;
        std::function<std::string(const std::string&)> change;
        int status;
        std::string out;
        std::string err_start;
        std::string err_end;
    } cases[] = {
        {"NUL byte inside a value of an observation row", "source.vkf", vkf_first_row,
         [](const std::string&) { return with_nul("0.0  20.0  1.", "5   0.25  1"); }, 3, "",
         "run-time failure: unreadable input: ", ", unit 10001, file \"source.vkf\""},
        {"NUL byte inside N", "nr_of_datasets.txt", 1, [](const std::string&) { return with_nul("2", ""); }, 3, "",
         "run-time failure: unreadable input: ", ", unit 10004, file \"nr_of_datasets.txt\""},
        {"NUL byte inside a measured value of source.rec", "source.rec", rec_first_residual_line,
         [](const std::string& line) { return with_nul(line.substr(0, 16), line.substr(16)); }, 3, "",
         "run-time failure: unreadable input: ", ", unit 10002, file \"source.rec\""},
        {"residual table header beyond column 120", "source.rec", rec_residual_header,
         [&](const std::string& line) { return ten_thousand_characters(beyond_column_120 + line, 10000); }, 1,
         not_found_lines("Observation            Measured", 10002, "in subroutine find_text_string_anywhere"),
         not_found_stop, not_found_stop},
        {"table Observations beyond column 120", "source.vkf", vkf_observations_line,
         [&](const std::string& line) { return ten_thousand_characters(beyond_column_120 + line, 10000); }, 1,
         not_found_lines("table Observations", 10001, "in function line_number_of_string"),
         not_found_stop, not_found_stop},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = generation_inputs();
        inputs[c.file] = with_line(inputs[c.file], c.line, c.change);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, c.out) << c.label;
        EXPECT_TRUE(starts_and_ends_with(first_line(result.err), c.err_start, c.err_end))
            << c.label << ": " << result.err;
        EXPECT_EQ(folder.read("source_output.txt"), "") << c.label;
        EXPECT_FALSE(folder.exists("0001.vkf")) << c.label;
    }
}

// The largest "source.vkf" the line count accepts, 999,999 lines, and one
// line more. The added lines are empty header lines, so each dataset file
// takes them as lines of 100 blanks and nothing else changes.
TEST(FaultInjectionRun, SourceTableAtTheLineLimit) {
    // `count` copies of `line` inserted behind the first `after` lines of a
    // CR LF text, built in one piece: the texts run to a hundred megabytes.
    auto with_inserted_lines = [](const std::string& text, std::size_t after, std::size_t count,
                                  const std::string& line) {
        std::size_t split = 0;
        for (std::size_t i = 0; i < after; ++i) split = text.find("\r\n", split) + 2;
        const std::string record = line + "\r\n";
        std::string result;
        result.reserve(text.size() + count * record.size());
        result.append(text, 0, split);
        for (std::size_t i = 0; i < count; ++i) result += record;
        result.append(text, split);
        return result;
    };
    const std::string source_vkf = generation_inputs().at("source.vkf");
    const std::size_t source_lines = lines_of(source_vkf).size();
    {
        const std::size_t added = 999999 - source_lines;
        ScratchFolder folder;
        Files inputs = generation_inputs();
        inputs["source.vkf"] = with_inserted_lines(source_vkf, 1, added, "");
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        Files expected = generation_outputs();
        for (const char* name : dataset_files) {
            expected[name] = with_inserted_lines(expected[name], dataset_header_copy + 1, added, std::string(100, ' '));
        }
        expect_generation_outputs(folder, expected, "999,999 lines");
    }
    {
        ScratchFolder folder;
        Files inputs = generation_inputs();
        inputs["source.vkf"] = with_inserted_lines(source_vkf, 1, 1000000 - source_lines, "");
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::generate_program());

        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "length_file > 1 000 000\n");
        EXPECT_EQ(folder.read("source_output.txt"), "");
        EXPECT_FALSE(folder.exists("0001.vkf"));
    }
}

// ---- postprocess_datasets ---------------------------------------------------

constexpr std::int32_t run_records = 20;
const fs::path n20_output = test_support::fixture_expected("postprocess_n20") / "bootstrap_output.txt";

using test_support::parameter_row;

// Lines (from 0) of a run record: 4 the parameter table's header, 6 to 10
// its rows.
constexpr std::size_t parameter_header_line = 4;
constexpr std::size_t first_parameter_row = 6;
constexpr std::size_t last_parameter_row = 10;

// Run record i with the estimates of tests/fixtures/postprocess_n20:
// fne(i) = 0.02 (21 - i) and kd(i) = 0.1 i^2.
Lines run_record(std::int32_t i) {
    const std::int32_t fne_hundredths = 2 * (21 - i);
    const std::int32_t kd_tenths = i * i;
    const std::string fne = "0." + std::string(fne_hundredths < 10 ? "0" : "") + std::to_string(fne_hundredths);
    const std::string kd = std::to_string(kd_tenths / 10) + "." + std::to_string(kd_tenths % 10);
    return {
        "                    PEST RUN RECORD: CASE " + stem(i),
        "",
        "Parameters ----->",
        "",
        "Parameter        Estimated         95% percent confidence limits",
        "                 value             lower limit       upper limit",
        parameter_row(" facsorneq", fne, "0.00000", "1.00000"),
        parameter_row(" cofratdes", kd, "-3.398816E-02", "50.0000"),
        parameter_row(" dt50ref", "64.0225", "58.8781", "69.1668"),
        parameter_row(" masini", "49.1718", "48.0079", "50.3358"),
        parameter_row(" komeql", "59.2603", "54.2392", "64.2814"),
        "",
        "See file " + stem(i) + ".sen for parameter sensitivities.",
    };
}

Files postprocess_inputs() {
    Files files;
    files["nr_of_datasets.txt"] = crlf({"number of datasets", std::to_string(run_records)});
    for (std::int32_t i = 1; i <= run_records; ++i) files[stem(i) + ".rec"] = joined(run_record(i));
    return files;
}

using test_support::progress_lines;

// The header block and the listing rows of datasets 1 to n.
std::string bootstrap_output_through(std::int32_t n) {
    const Lines lines = lines_of(test_support::read_file(n20_output));
    return joined(Lines(lines.begin(), lines.begin() + 4 + n));
}

TEST(FaultInjectionRun, PostprocessWithEachInputMissing) {
    const struct {
        const char* missing;
        int status;
        std::string out;
        std::string err_first_line;
        bool output_written;
        std::int32_t rows_listed;
    } cases[] = {
        {"nr_of_datasets.txt", 2, "",
         "run-time failure: end of file: no more lines to read, unit 10001, file \"nr_of_datasets.txt\"", false, 0},
        {"0001.rec", 1,
         progress_lines(1) + parameter_table_not_found_lines(1),
         not_found_stop, true, 0},
        {"0020.rec", 1,
         progress_lines(20) + parameter_table_not_found_lines(20),
         not_found_stop, true, 19},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = postprocess_inputs();
        inputs.erase(c.missing);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::postprocess_program());

        EXPECT_EQ(result.status, c.status) << c.missing;
        EXPECT_EQ(result.out, c.out) << c.missing;
        EXPECT_EQ(first_line(result.err), c.err_first_line) << c.missing;
        EXPECT_EQ(folder.read(c.missing), "") << c.missing << ": created empty";
        if (c.output_written) {
            EXPECT_EQ(folder.read("bootstrap_output.txt"), bootstrap_output_through(c.rows_listed)) << c.missing;
        } else {
            EXPECT_FALSE(folder.exists("bootstrap_output.txt")) << c.missing;
        }
    }
}

TEST(FaultInjectionRun, PostprocessReadsInputVariantsAlike) {
    using Change = std::function<void(Files&)>;
    auto relined = [](std::string_view line_end, bool final_line_end) {
        return Change([=](Files& files) {
            for (auto& [name, bytes] : files) bytes = joined(lines_of(bytes), line_end, final_line_end);
        });
    };
    auto each_run_record = [](const std::function<std::string(std::size_t, const std::string&)>& change) {
        return Change([=](Files& files) {
            for (auto& [name, bytes] : files) {
                if (!name.ends_with(".rec")) continue;
                Lines lines = lines_of(bytes);
                for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = change(i, lines[i]);
                bytes = joined(lines);
            }
        });
    };
    const struct {
        const char* label;
        Change change;
    } cases[] = {
        {"CR LF", [](Files&) {}},
        {"LF", relined("\n", true)},
        {"CR LF, no line end after the last line", relined("\r\n", false)},
        {"LF, no line end after the last line", relined("\n", false)},
        {"tabs between the numbers of the parameter rows",
         each_run_record([](std::size_t i, const std::string& line) {
             return i >= first_parameter_row && i <= last_parameter_row ? tabs_for_blanks(line, 12) : line;
         })},
        // The numbers are read from characters 13 to 65 only; the header
        // ends in column 120, the last column the search sees.
        {"lines of 10,000 characters",
         each_run_record([](std::size_t i, const std::string& line) {
             if (i >= first_parameter_row && i <= last_parameter_row) return ten_thousand_characters(line, 65);
             if (i == parameter_header_line) return ten_thousand_characters(std::string(94, ' ') + line, 120);
             return ten_thousand_characters(line, line.size() + 1);
         })},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = postprocess_inputs();
        c.change(inputs);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::postprocess_program());

        EXPECT_EQ(result.status, 0) << c.label;
        EXPECT_EQ(result.err, "") << c.label;
        EXPECT_EQ(result.out, progress_lines(run_records)) << c.label;
        EXPECT_TRUE(folder.read("bootstrap_output.txt") == test_support::read_file(n20_output))
            << c.label << ": bootstrap_output.txt differs";
    }
}

TEST(FaultInjectionRun, PostprocessEndsOnUnreadableOrHiddenInput) {
    const struct {
        const char* label;
        std::function<std::string(const std::string&)> change;
        std::size_t line;
        int status;
        std::string out;
        std::string err_start;
        std::string err_end;
    } cases[] = {
        {"NUL byte inside an estimate",
         [](const std::string& row) { return with_nul(row.substr(0, 13), row.substr(13)); }, first_parameter_row, 3,
         progress_lines(2), "run-time failure: unreadable input: ", ", unit 2, file \"0002.rec\""},
        {"parameter table header beyond column 120",
         [](const std::string& line) { return ten_thousand_characters(std::string(95, ' ') + line, 121); },
         parameter_header_line, 1,
         progress_lines(2) + parameter_table_not_found_lines(2),
         not_found_stop, not_found_stop},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = postprocess_inputs();
        inputs["0002.rec"] = with_line(inputs["0002.rec"], c.line, c.change);
        write_files(folder, inputs);

        const auto result = test_support::run_in(folder, test_support::postprocess_program());

        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, c.out) << c.label;
        EXPECT_TRUE(starts_and_ends_with(first_line(result.err), c.err_start, c.err_end))
            << c.label << ": " << result.err;
        EXPECT_EQ(folder.read("bootstrap_output.txt"), bootstrap_output_through(1)) << c.label;
    }
}

TEST(FaultInjectionRun, UnwritableBootstrapOutputEndsWithWriteFailure) {
    ScratchFolder folder;
    const Files inputs = postprocess_inputs();
    write_files(folder, inputs);
    fs::create_symlink("/dev/full", folder.path() / "bootstrap_output.txt");

    const auto result = test_support::run_in(folder, test_support::postprocess_program());

    expect_write_failure(result, 10004, "bootstrap_output.txt", "bootstrap_output.txt");
    // One diagnostic and its trace: closing the failed file adds nothing.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    EXPECT_TRUE(progress_lines(run_records).starts_with(result.out)) << result.out;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "bootstrap_output.txt"));
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(folder.read(name), bytes) << name;
}

// Console lines that cannot be written are a write failure, also when the
// run stops for a reason of its own; a run that writes nothing to the
// console loses nothing.
TEST(FaultInjectionRun, StandardOutputOnAFullDevice) {
    // run_in sends standard output to a file of its own behind the prefix,
    // so the program (with the runner, if any) is started by a shell that
    // sends it to the full device instead.
    const std::string stdout_to_full_device = "sh -c 'exec \"$0\" \"$@\" > /dev/full'";
    const std::string console_lost = "run-time failure: write failure: standard output could not be written";
    const struct {
        const char* label;
        bool postprocess;
        const char* missing;  // an input taken away, or empty
        int status;
        std::string err;
    } cases[] = {
        {"postprocess_datasets, complete run", true, "", 6, lf({console_lost})},
        {"postprocess_datasets, run record missing", true, "0003.rec", 6,
         lf({not_found_stop, console_lost})},
        {"generate_datasets, complete run", false, "", 0, ""},
        {"generate_datasets, source.rec missing", false, "source.rec", 6,
         lf({not_found_stop, console_lost})},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        Files inputs = c.postprocess ? postprocess_inputs() : generation_inputs();
        inputs.erase(c.missing);
        write_files(folder, inputs);

        const auto result = test_support::run_in(
            folder, c.postprocess ? test_support::postprocess_program() : test_support::generate_program(),
            stdout_to_full_device);

        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(result.err, c.err) << c.label;
        if (c.postprocess && *c.missing == '\0') {
            EXPECT_TRUE(folder.read("bootstrap_output.txt") == test_support::read_file(n20_output)) << c.label;
        }
        if (!c.postprocess && *c.missing == '\0') {
            expect_generation_outputs(folder, generation_outputs(), c.label);
        }
    }
}

}  // namespace
