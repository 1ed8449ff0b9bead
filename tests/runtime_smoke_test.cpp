/*
 * Runs the generate program with "1" as the number of datasets and expects status 1, no standard
 * output and only "Unacceptable number of datasets" on standard error.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

using test_support::crlf;
using test_support::lf;
using test_support::ScratchFolder;

TEST(GenerateDatasetsRun, StopsOnUnacceptableNumberOfDatasets) {
    ScratchFolder folder;
    folder.write("nr_of_datasets.txt", crlf({"datasets", "1"}));
    const auto result = test_support::run_in(folder, test_support::generate_program());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, lf({"Unacceptable number of datasets"}));
}

}  // namespace
