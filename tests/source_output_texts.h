// The two header blocks of "source_output.txt" as the file shows them, shared
// by the tests that compare whole listings.
#pragma once

#include <string>

#include "tests/test_support.h"

namespace test_support {

inline const std::string mass_header = crlf({
    " Generate generic datasets model version: 1.0.0",
    " Model date: 12 April 2021",
    " Differences between fitted and measured masses",
    " # column 1: sequence number",
    " # column 2: relative differences between fitted and measured masses",
    " # column 3: measured masses",
    " # column 4: fitted masses",
});

inline const std::string concentration_header = crlf({
    " Differences between fitted and measured concentrations in liquid phase",
    " # column 1: sequence number",
    " # column 2: relative differences between fitted and measured concentrations",
    " # column 3: measured concentrations",
    " # column 4: fitted concentrations",
});

}  // namespace test_support
