// The two header blocks of "source_output.txt" as the file shows them, and
// the rows of the simplest listing, shared by the tests that compare whole
// listings.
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

// Rows 1 to n of a listing whose every relative difference is 0.5 (measured
// 3, fitted 2), then the blank line that closes it.
inline std::string listing_of_halves(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        const std::string number = std::to_string(i);
        text += crlf({std::string(5 - number.size(), ' ') + number + "     0.500     3.000     2.000"});
    }
    return text + crlf({" "});
}

}  // namespace test_support
