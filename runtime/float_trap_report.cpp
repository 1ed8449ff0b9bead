#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/failure.h"
#include "runtime/float_environment.h"
#include "runtime/units.h"

namespace rt {

void report_float_trap(ExitStatus status) noexcept {
    std::fflush(stdout);
    const std::string closing = close_all_units();
    const std::string diagnostic = diagnostic_line(status, {}, 0, {});
    std::fprintf(stderr, "%s\n%s\n", diagnostic.c_str(), trace_line().c_str());
    if (!closing.empty()) std::fprintf(stderr, "%s\n", closing.c_str());
    std::fflush(stderr);
    // The trapping instruction would run again on return; end here, without
    // running destructors of a state that is no longer consistent.
    std::_Exit(static_cast<int>(status));
}

}  // namespace rt
