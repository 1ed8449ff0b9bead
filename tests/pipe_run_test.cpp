// Named pipes, and pipes reached through /dev/stdin, in the working folder of
// generate_datasets. An input pipe is read up to its writer's close and
// gives what the same text in a regular file gives; an output pipe waits
// for a reader, which gets every byte; a reader that goes away is a write
// failure. Each run has a time limit, so that a hang fails its case instead
// of stopping the suite.
//
// The runs use the inputs of tests/fixtures/datasets_sd_zero (N = 2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// Status of a run that the time limit ended.
constexpr int timed_out = 124;

struct ScriptResult {
    int status;       // of the program's run
    std::string err;  // its standard error
};

// Runs, with /bin/sh in `folder`, `before`, then the program (after
// `feed`, which may pipe into it), then `after`. The program is stopped
// after `seconds` and every helper started by `before` after twice as long.
ScriptResult run_with_pipes(const ScratchFolder& folder, const std::string& before, const std::string& feed,
                            int seconds, const std::string& after) {
    const std::string limit = "timeout -k 1 " + std::to_string(seconds) + " ";
    const std::string helpers_limit = "timeout -k 1 " + std::to_string(2 * seconds) + " ";
    const std::string script = "cd '" + folder.path().string() + "' || exit 99\n" +
                               "helper() { " + helpers_limit + "\"$@\"; }\n" + before + "\n" + feed + limit + "'" +
                               test_support::generate_program() + "' > /dev/null 2> stderr.log\n" +
                               "status=$?\n" + after + "\necho $status > status.log\n";
    folder.write("script.sh", script);
    const int raw = std::system(("sh '" + (folder.path() / "script.sh").string() + "'").c_str());
    EXPECT_EQ(raw, 0) << "the script itself failed";
    return {std::stoi(folder.read("status.log")), folder.read("stderr.log")};
}

TEST(PipeRun, InputAndOutputPipes) {
    if (std::getenv("PROGRAM_RUNNER") != nullptr) GTEST_SKIP() << "files of a Windows program are never pipes";
    const std::string n_text = "printf 'number of datasets\\r\\n2\\r\\n'";
    const std::string copy_of_0002 = "0002.vkf read from the pipe";
    const struct {
        const char* label;
        std::string before;
        std::string feed;
        int seconds;
        std::string after;
        int status;
        const char* read_from_pipe;  // expected file the reader's copy must equal
    } cases[] = {
        {"nr_of_datasets.txt a pipe that a writer writes and closes",
         "rm nr_of_datasets.txt && mkfifo nr_of_datasets.txt\nhelper sh -c \"" + n_text +
             " > nr_of_datasets.txt\" &",
         "", 10, "wait", 0, nullptr},
        {"nr_of_datasets.txt a pipe whose writer comes late",
         "rm nr_of_datasets.txt && mkfifo nr_of_datasets.txt\nhelper sh -c \"sleep 1; " + n_text +
             " > nr_of_datasets.txt\" &",
         "", 10, "wait", 0, nullptr},
        {"source.vkf a pipe fed by cat",
         "mv source.vkf source_text && mkfifo source.vkf\nhelper sh -c 'cat source_text > source.vkf' &", "", 10,
         "wait", 0, nullptr},
        {"nr_of_datasets.txt a link to /dev/stdin, a pipe",
         "rm nr_of_datasets.txt && ln -s /dev/stdin nr_of_datasets.txt", n_text + " | ", 10, "", 0, nullptr},
        {"0002.vkf a pipe with a reader",
         "mkfifo 0002.vkf\nhelper sh -c \"cat 0002.vkf > '" + copy_of_0002 + "'\" &", "", 10, "wait", 0,
         "0002.vkf"},
        {"0002.vkf a pipe whose reader comes late",
         "mkfifo 0002.vkf\nhelper sh -c \"sleep 1; cat 0002.vkf > '" + copy_of_0002 + "'\" &", "", 10, "wait", 0,
         "0002.vkf"},
        {"0002.vkf a pipe with no reader: the run waits for one", "mkfifo 0002.vkf", "", 2, "", timed_out,
         nullptr},
    };
    const fs::path expected = test_support::fixture_expected("datasets_sd_zero");
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.copy_from(test_support::fixture_input("datasets_sd_zero"));

        const ScriptResult result = run_with_pipes(folder, c.before, c.feed, c.seconds, c.after);

        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.err, "") << c.label;
        for (const auto& entry : fs::directory_iterator(expected)) {
            const std::string name = entry.path().filename().string();
            const std::string bytes = test_support::read_file(entry.path());
            if (c.read_from_pipe != nullptr && name == c.read_from_pipe) {
                EXPECT_TRUE(folder.exists(copy_of_0002) && folder.read(copy_of_0002) == bytes) << c.label;
            } else if (c.status == 0 || name == "0001.vkf") {
                EXPECT_TRUE(folder.exists(name) && folder.read(name) == bytes) << c.label << ": " << name;
            }
        }
    }
}

// A reader that goes away before it has read everything: the run's next
// write fails. The batch file of 3000 datasets is more than the pipe holds,
// so the run has to write after the reader has gone.
TEST(PipeRun, ReaderThatGoesAwayIsAWriteFailure) {
    if (std::getenv("PROGRAM_RUNNER") != nullptr) GTEST_SKIP() << "files of a Windows program are never pipes";
    ScratchFolder folder;
    folder.copy_from(test_support::fixture_input("datasets_sd_zero"));
    folder.write("nr_of_datasets.txt", "number of datasets\r\n3000\r\n");

    const ScriptResult result = run_with_pipes(
        folder, "mkfifo run_zolvadis.bat\nhelper sh -c 'head -c 10 run_zolvadis.bat > /dev/null' &", "", 20,
        "wait");

    EXPECT_EQ(result.status, 6);
    EXPECT_TRUE(result.err.starts_with("run-time failure: write failure: write failed (")) << result.err;
    EXPECT_NE(result.err.find("), unit 30001, file \"run_zolvadis.bat\"\n"), std::string::npos) << result.err;
}

}  // namespace
