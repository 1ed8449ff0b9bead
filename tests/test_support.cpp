/*
 * Test helpers: a temporary folder that removes itself, a guard that makes such a folder the
 * working directory, and text builders that reproduce the exact lines and messages the programs
 * read and write. run_in runs a built program through the shell inside a folder and collects its
 * exit status and its standard output and error, with CR LF line ends reduced to LF. failure_of
 * and stop_of run an action in process and return the runtime failure or stop it ended with.
 * Environment variables can replace the built program paths and can prefix a runner command.
 */
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

#include "runtime/units.h"

namespace test_support {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash just tries another
    // random name; after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("bootstrap_test_" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, std::string_view bytes) const {
    // Binary mode writes "\r\n" exactly as given, and trunc replaces an older file of the same
    // name.
    std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + name);
}

std::string ScratchFolder::read(const std::string& name) const { return read_file(path_ / name); }

bool ScratchFolder::exists(const std::string& name) const { return fs::exists(path_ / name); }

void ScratchFolder::copy_from(const fs::path& folder) const {
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Only regular files are copied, not subfolders; copy_file with default options throws if
        // the target file already exists.
        if (entry.is_regular_file()) fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
}

InFolder::InFolder(const ScratchFolder& folder) : previous_(fs::current_path()) {
    // Closing every unit first means no unit opened in the old directory stays open across the
    // change; the destructor does the same on the way back.
    rt::close_all_units();
    fs::current_path(folder.path());
}

InFolder::~InFolder() {
    rt::close_all_units();
    fs::current_path(previous_);
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Throws when the file cannot be opened, so reading a missing file fails instead of returning
    // an empty string.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string lf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string parameter_row(std::string_view name, std::string_view estimate, std::string_view lower,
                          std::string_view upper) {
    const auto field = [](std::string_view text, std::size_t width) {
        std::string padded(text);
        padded.resize(width, ' ');
        return padded;
    };
    // resize pads each field with blanks, or cuts longer text, to 12, 18 and 18 characters; the
    // upper limit stays as given.
    return field(name, 12) + field(estimate, 18) + field(lower, 18) + std::string(upper);
}

std::string residual(std::string_view name, std::string_view measured, std::string_view fitted) {
    std::string line(name);
    // The name is padded or cut to 15 characters.
    line.resize(15, ' ');
    return line + "   " + std::string(measured) + "   " + std::string(fitted) + "   0.0   1.000   group\r\n";
}

std::string source_vkf(int temperature_rows, int observation_rows) {
    // Every observation row names set 1, matching the NumRepSet value 1.
    std::string text = crlf({"1 (-) NumRepSet", "table Tem"});
    for (int i = 0; i < temperature_rows; ++i) text += crlf({"20.0"});
    text += crlf({"end_table", "table Observations"});
    for (int i = 0; i < observation_rows; ++i) text += crlf({"1.0 20.0 1.0 1.0 1"});
    return text + crlf({"end_table"});
}

std::string not_found_lines(std::string_view identifier, std::int32_t unit, std::string_view routine_line) {
    const std::string number = std::to_string(unit);
    // The unit is right-aligned in six columns, or six asterisks when it needs more: 10001 gives "
    // 10001", 1234567 gives "******".
    const std::string field = number.size() > 6 ? std::string(6, '*') : std::string(6 - number.size(), ' ') + number;
    return lf({"problem with identifier : " + std::string(identifier), "unit: " + field, routine_line});
}

std::string parameter_table_not_found_lines(std::int32_t dataset) {
    return not_found_lines("Parameter        Estimated", dataset, "in subroutine set_pointer_before_text_string");
}

std::string stem(int dataset) {
    const std::string digits = std::to_string(dataset);
    // Zero-padded to four digits for datasets 0 to 9999: 7 gives "0007".
    return std::string(4 - digits.size(), '0') + digits;
}

rt::RuntimeFailure failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const rt::RuntimeFailure& failure) {
        return failure;
    }
    // If nothing is thrown, a failure with normal status and the text "no failure" is returned.
    return {rt::ExitStatus::normal, "no failure", ""};
}

Stop stop_of(const std::function<void()>& action) {
    Stop stop{"no stop", ""};
    testing::internal::CaptureStdout();
    try {
        action();
    } catch (const rt::StopRequest& request) {
        stop.message = request.message;
    } catch (...) {
        // Any other way out must not leave standard output captured for the
        // tests that follow.
        testing::internal::GetCapturedStdout();
        throw;
    }
    stop.out = testing::internal::GetCapturedStdout();
    return stop;
}

// Each number right-aligned in 12 columns: 1 gives eleven blanks and "1".
std::string progress_lines(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) {
        const std::string number = std::to_string(i);
        out += std::string(12 - number.size(), ' ') + number + '\n';
    }
    return out;
}

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        // Single quotes for the shell: it's becomes 'it'\''s'.
        if (c == '\'') result += "'\\''";
        else result += c;
    }
    return result + "'";
}

// Console output of a program built for Windows ends its lines in CR LF.
std::string without_cr(std::string text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

std::string program_file(const char* variable, const char* built) {
    const char* other = std::getenv(variable);
    // A set, non-empty environment variable takes the place of the built path.
    return other != nullptr && *other != '\0' ? std::string(other) : std::string(built);
}

}  // namespace

std::string generate_program() { return program_file("GENERATE_DATASETS_EXE", GENERATE_DATASETS_PROGRAM); }

std::string postprocess_program() { return program_file("POSTPROCESS_DATASETS_EXE", POSTPROCESS_DATASETS_PROGRAM); }

RunResult run_in(const ScratchFolder& folder, const std::string& program, const std::string& shell_prefix) {
    // Output is captured in a separate folder, so the files it writes never show up among the
    // tested folder's files.
    ScratchFolder capture;
    const char* runner = std::getenv("PROGRAM_RUNNER");
    std::string command = "cd " + quoted(folder.path().string()) + " && " + shell_prefix + " ";
    if (runner != nullptr && *runner != '\0') command += std::string(runner) + " ";
    command += quoted(program) + " < /dev/null > " + quoted((capture.path() / "out").string()) + " 2> " +
               quoted((capture.path() / "err").string());
    // The command runs `cd <folder> && <prefix> [runner] <program>` with standard input from
    // /dev/null.
    const int raw = std::system(command.c_str());
    RunResult result{};
    // Shell-style status: the exit code, or 128 plus the signal number when a signal ended the
    // program.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = without_cr(capture.read("out"));
    result.err = without_cr(capture.read("err"));
    return result;
}

}  // namespace test_support
