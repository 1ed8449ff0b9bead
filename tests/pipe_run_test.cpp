// Named pipes, and pipes reached through /dev/stdin, in the working folder of
// generate_datasets. An input pipe is read up to its writer's close and
// gives what the same text in a regular file gives; an output pipe waits
// for a reader, which gets every byte; a reader that goes away is a write
// failure. Each run has a time limit, so that a hang fails its case instead
// of stopping the suite.
//
// The runs use the inputs of tests/fixtures/datasets_sd_zero (N = 2).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// Status of a run that the time limit ended.
constexpr int timed_out = 124;

const std::string n_text = "printf 'number of datasets\\r\\n2\\r\\n'";
const std::string copy_of_0002 = "0002.vkf read from the pipe";

// What the shell does around one run of the program, and what it must end with.
struct PipeCase {
    const char* label;
    std::string before;   // shell lines in the working folder; helpers started with `helper ... &`
    std::string feed;     // put before the program: a command that pipes into it
    int seconds;          // the program's time limit; its helpers get twice as long
    std::string after;    // shell lines after the run, such as `wait` for the helpers
    int status;
    std::string err_first_line;  // empty: nothing on standard error
    bool reader_copy;            // the pipe 0002.vkf was read into `copy_of_0002`
    std::vector<std::string> complete = {};  // of a run that does not end 0: the files written whole
};

struct ScriptResult {
    int status;       // of the program's run
    std::string err;  // its standard error
};

// Runs the case's shell lines and the program with /bin/sh in `folder`, the
// program after `as_user` (a command that runs it as another user).
ScriptResult run_with_pipes(const ScratchFolder& folder, const PipeCase& c, const std::string& as_user) {
    const std::string limit = "timeout -k 1 " + std::to_string(c.seconds) + " ";
    const std::string helpers_limit = "timeout -k 1 " + std::to_string(2 * c.seconds) + " ";
    const std::string script = "cd '" + folder.path().string() + "' || exit 99\n" + "helper() { " + helpers_limit +
                               "\"$@\"; }\n" + c.before + "\n" + c.feed + limit + as_user + " '" +
                               test_support::generate_program() + "' > /dev/null 2> stderr.log\n" + "status=$?\n" +
                               c.after + "\necho $status > status.log\n";
    folder.write("script.sh", script);
    const int raw = std::system(("sh '" + (folder.path() / "script.sh").string() + "'").c_str());
    EXPECT_EQ(raw, 0) << c.label << ": the script itself failed";
    return {std::stoi(folder.read("status.log")), folder.read("stderr.log")};
}

// Runs each case on a fresh copy of the inputs, set up by `prepare`: a run
// that ends 0 leaves every expected file, one that does not the files it
// names; a reader's copy of 0002.vkf is that file.
void expect_pipe_runs(const std::vector<PipeCase>& cases, const std::string& prepare = "",
                      const std::string& as_user = "") {
    const fs::path expected = test_support::fixture_expected("datasets_sd_zero");
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.copy_from(test_support::fixture_input("datasets_sd_zero"));
        PipeCase prepared = c;
        prepared.before = prepare + "\n" + c.before;

        const ScriptResult result = run_with_pipes(folder, prepared, as_user);

        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.err_first_line) << c.label;
        for (const auto& entry : fs::directory_iterator(expected)) {
            const std::string name = entry.path().filename().string();
            const std::string bytes = test_support::read_file(entry.path());
            if (c.reader_copy && name == "0002.vkf") {
                EXPECT_TRUE(folder.exists(copy_of_0002) && folder.read(copy_of_0002) == bytes) << c.label;
            } else if (c.status == 0 || std::find(c.complete.begin(), c.complete.end(), name) != c.complete.end()) {
                EXPECT_TRUE(folder.exists(name) && folder.read(name) == bytes) << c.label << ": " << name;
            }
        }
    }
}

bool windows_program() { return std::getenv("PROGRAM_RUNNER") != nullptr; }

TEST(PipeRun, InputAndOutputPipes) {
    if (windows_program()) GTEST_SKIP() << "files of a Windows program are never pipes";
    expect_pipe_runs({
        {"nr_of_datasets.txt a pipe that a writer writes and closes",
         "rm nr_of_datasets.txt && mkfifo nr_of_datasets.txt\nhelper sh -c \"" + n_text + " > nr_of_datasets.txt\" &",
         "", 10, "wait", 0, "", false},
        {"nr_of_datasets.txt a pipe whose writer comes late",
         "rm nr_of_datasets.txt && mkfifo nr_of_datasets.txt\nhelper sh -c \"sleep 1; " + n_text +
             " > nr_of_datasets.txt\" &",
         "", 10, "wait", 0, "", false},
        {"source.vkf a pipe fed by cat",
         "mv source.vkf source_text && mkfifo source.vkf\nhelper sh -c 'cat source_text > source.vkf' &", "", 10,
         "wait", 0, "", false},
        {"nr_of_datasets.txt a link to /dev/stdin, a pipe",
         "rm nr_of_datasets.txt && ln -s /dev/stdin nr_of_datasets.txt", n_text + " | ", 10, "", 0, "", false},
        {"0002.vkf a pipe with a reader",
         "mkfifo 0002.vkf\nhelper sh -c \"cat 0002.vkf > '" + copy_of_0002 + "'\" &", "", 10, "wait", 0, "", true},
        {"0002.vkf a pipe whose reader comes late",
         "mkfifo 0002.vkf\nhelper sh -c \"sleep 1; cat 0002.vkf > '" + copy_of_0002 + "'\" &", "", 10, "wait", 0,
         "", true},
        // Swapped once the run holds the pipe open and waits for N: the file
        // it then writes keeps nothing of its old 20,000 bytes.
        {"source_output.txt a pipe replaced by a longer regular file before the first write",
         "mkfifo source_output.txt\nrm nr_of_datasets.txt && mkfifo nr_of_datasets.txt\n"
         "helper sh -c 'until find /proc/[0-9]*/fd -lname \"$(pwd -P)/source_output.txt\" 2> /dev/null | grep -q .; "
         "do sleep 0.1; done; rm source_output.txt; head -c 20000 /dev/zero | tr \"\\0\" X > source_output.txt; "
         "printf \"number of datasets\\r\\n2\\r\\n\" > nr_of_datasets.txt' &",
         "", 10, "wait", 0, "", false},
        // Ended by the time limit's signal: of the files only the closed one is whole.
        {"0002.vkf a pipe with no reader: the run waits for one", "mkfifo 0002.vkf", "", 2, "", timed_out, "",
         false, {"0001.vkf"}},
    });
}

// Pipes that the program may read but not write, run as a user other than
// their owner (the super-user writes any pipe): opened for reading without
// waiting, so a write fails at once and a read still waits for the writer.
TEST(PipeRun, PipesThatMayOnlyBeRead) {
    if (windows_program()) GTEST_SKIP() << "files of a Windows program are never pipes";
    const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (::geteuid() != 0 || std::system((as_nobody + " test -x '" + test_support::generate_program() + "'").c_str()) != 0) {
        GTEST_SKIP() << "runs as another user need the super-user, setpriv and a program that user may run";
    }
    // The folder may be written by the program's user, the inputs only read.
    const std::string prepare = "chmod 777 . && chmod 644 *";
    expect_pipe_runs(
        {
            {"nr_of_datasets.txt a pipe that a writer writes and closes",
             "rm nr_of_datasets.txt && mkfifo -m 644 nr_of_datasets.txt\nhelper sh -c \"" + n_text +
                 " > nr_of_datasets.txt\" &",
             "", 10, "wait", 0, "", false},
            {"nr_of_datasets.txt a pipe whose writer writes nothing",
             "rm nr_of_datasets.txt && mkfifo -m 644 nr_of_datasets.txt\nhelper sh -c ': > nr_of_datasets.txt' &", "",
             10, "wait", 2,
             "run-time failure: end of file: no more lines to read, unit 10004, file \"nr_of_datasets.txt\"", false},
            {"0002.vkf a pipe that may not be written", "mkfifo -m 644 0002.vkf", "", 10, "", 6,
             "run-time failure: write failure: cannot write the file (" + std::string(std::strerror(EACCES)) +
                 "), unit 2, file \"0002.vkf\"",
             false, {"source_output.txt", "seed.txt", "0001.vkf"}},
        },
        prepare, as_nobody);
}

// A reader that goes away before it has read everything: the run's next
// write fails. The batch file of 3000 datasets is more than the pipe holds,
// so the run has to write after the reader has gone.
TEST(PipeRun, ReaderThatGoesAwayIsAWriteFailure) {
    if (windows_program()) GTEST_SKIP() << "files of a Windows program are never pipes";
    ScratchFolder folder;
    folder.copy_from(test_support::fixture_input("datasets_sd_zero"));
    folder.write("nr_of_datasets.txt", "number of datasets\r\n3000\r\n");

    const ScriptResult result = run_with_pipes(
        folder,
        {"reader that reads 10 bytes", "mkfifo run_zolvadis.bat\nhelper sh -c 'head -c 10 run_zolvadis.bat > /dev/null' &",
         "", 20, "wait", 6, "", false},
        "");

    EXPECT_EQ(result.status, 6);
    EXPECT_TRUE(result.err.starts_with("run-time failure: write failure: write failed (")) << result.err;
    EXPECT_NE(result.err.find("), unit 30001, file \"run_zolvadis.bat\"\n"), std::string::npos) << result.err;
}

}  // namespace
