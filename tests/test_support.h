// Shared helpers of the tests: scratch folders, files as bytes, CR LF text,
// the stops and failures of a call in this process, and running the built
// programs with their output and exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/failure.h"

namespace test_support {

// A fresh temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Copies every file of `folder` into this one.
    void copy_from(const std::filesystem::path& folder) const;

private:
    std::filesystem::path path_;
};

// Makes the scratch folder the current folder while it lives, for tests
// that open units by relative names in this process; closes every unit
// before and after.
class InFolder {
public:
    explicit InFolder(const ScratchFolder& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

std::string read_file(const std::filesystem::path& file);

// Each line followed by CR LF, as the programs write their files.
std::string crlf(std::initializer_list<std::string_view> lines);

// Each line followed by LF, as the programs write their console lines.
std::string lf(std::initializer_list<std::string_view> lines);

// A row of a run record's parameter table: the name in characters 1 to 12,
// then the estimate and its confidence limits in fields of 18 characters,
// all within characters 13 to 65.
std::string parameter_row(std::string_view name, std::string_view estimate, std::string_view lower,
                          std::string_view upper);

// A line of a run record's residual table as the estimator lays it out: the
// name in characters 1 to 15, then the measured and the fitted value, the
// residual and the weight. Only the two values are read, from characters
// 16 to 65; the residual written is always 0.0.
std::string residual(std::string_view name, std::string_view measured, std::string_view fitted);

// A "source.vkf" of one replicate set: `temperature_rows` rows of 20.0 in
// "table Tem" and `observation_rows` equal observation rows.
std::string source_vkf(int temperature_rows, int observation_rows);

// The stop message of an identifier search that reaches the end of its file.
inline const std::string not_found_stop = " ERROR: end of input file reached without finding identifier";

// The three console lines such a search writes before it stops: the
// identifier, the unit right-aligned in 6 columns (asterisks when wider) and
// the routine line ("in subroutine find_text_string_anywhere").
std::string not_found_lines(std::string_view identifier, std::int32_t unit, std::string_view routine_line);

// The console lines of postprocess_datasets when the run record of
// `dataset` holds no parameter table.
std::string parameter_table_not_found_lines(std::int32_t dataset);

// A dataset's file name stem: its number with four digits, "0007".
std::string stem(int dataset);

// The run-time failure that `action` ends with, in this process; status
// normal and the diagnostic "no failure" when it ends without one.
rt::RuntimeFailure failure_of(const std::function<void()>& action);

// A stop of the program's own, in this process: its message ("no stop"
// when `action` ends without one) and the standard output written before it.
struct Stop {
    std::string message;
    std::string out;
};
Stop stop_of(const std::function<void()>& action);

// Standard output of a post-processing run that reads datasets 1 to n: one
// line each, the number right-aligned in 12 columns.
std::string progress_lines(int n);

struct RunResult {
    int status;
    std::string out;  // standard output, line ends as LF
    std::string err;  // standard error, line ends as LF
};

// Runs a program in `folder` with no standard input. The environment
// variable PROGRAM_RUNNER, when set, is put before the program (for
// example an emulator for a program built for another platform).
RunResult run_in(const ScratchFolder& folder, const std::string& program, const std::string& shell_prefix = "");

// The program files the end-to-end tests run: the ones built beside the
// tests, unless the environment variables GENERATE_DATASETS_EXE and
// POSTPROCESS_DATASETS_EXE name others (such as a build for another
// platform, together with PROGRAM_RUNNER).
std::string generate_program();
std::string postprocess_program();
inline std::filesystem::path examples_dir() { return EXAMPLES_DIR; }

// Every folder of tests/fixtures has one layout: input/, the files a run
// starts from in its working folder (the run records of the refits in
// input/run_records/, copied in before the post-processing), and expected/,
// the files the run must leave. A fixture holds only the parts it has: the
// post-processing ones only expected files, as their tests write the run
// records themselves.
inline std::filesystem::path fixture_input(std::string_view fixture) {
    return std::filesystem::path(FIXTURES_DIR) / fixture / "input";
}
inline std::filesystem::path fixture_expected(std::string_view fixture) {
    return std::filesystem::path(FIXTURES_DIR) / fixture / "expected";
}

}  // namespace test_support
