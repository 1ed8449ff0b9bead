#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/failure.h"
#include "runtime/float_environment.h"
#include "runtime/units.h"

namespace rt {

void report_float_trap(int status) noexcept {
    const auto kind = static_cast<ExitStatus>(status);
    std::fflush(stdout);
    const std::string closing = close_all_units();
    const std::string diagnostic = diagnostic_line(kind, {}, 0, {});
    std::fprintf(stderr, "%s\n%s\n", diagnostic.c_str(), trace_line().c_str());
    if (!closing.empty()) std::fprintf(stderr, "%s\n", closing.c_str());
    std::fflush(stderr);
    // The trapping instruction would run again on return; end here, without
    // running destructors of a state that is no longer consistent.
    std::_Exit(status);
}

}  // namespace rt
