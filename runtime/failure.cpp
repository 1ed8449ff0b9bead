/*
 * Turns an early end of the run into an exception: stop throws StopRequest with the bare message,
 * and fail throws RuntimeFailure with a formatted diagnostic and the routine trace. failure_name
 * supplies the words for each status, and trace_line reads the table that RoutineScope fills.
 */
#include "runtime/failure.h"

#include <cstddef>

namespace rt {

const char* failure_name(ExitStatus status) {
    switch (status) {
        case ExitStatus::normal: return "normal end";
        case ExitStatus::stop: return "stop";
        case ExitStatus::end_of_file: return "end of file";
        case ExitStatus::unreadable_input: return "unreadable input";
        case ExitStatus::read_failure: return "read failure";
        case ExitStatus::open_failure: return "open failure";
        case ExitStatus::write_failure: return "write failure";
        case ExitStatus::allocation_failure: return "allocation failure";
        case ExitStatus::index_out_of_bounds: return "index out of bounds";
        case ExitStatus::float_invalid: return "floating-point invalid operation";
        case ExitStatus::float_divide_by_zero: return "floating-point division by zero";
        case ExitStatus::float_overflow: return "floating-point overflow";
    }
    return "failure";
}

std::string trace_line() {
    using trace_detail::active_routines;
    using trace_detail::depth;
    using trace_detail::max_depth;
    std::string line = "active routines:";
    // The depth can pass the table size, but only the first max_depth names were stored; a depth
    // of 70 shows 64 names.
    const std::size_t shown = depth < max_depth ? depth : max_depth;
    for (std::size_t i = 0; i < shown; ++i) {
        line += i == 0 ? " " : " > ";
        line += active_routines[i];
    }
    if (shown == 0) line += " (none)";
    return line;
}

std::string diagnostic_line(ExitStatus status, std::string_view detail, int unit,
                            std::string_view file) {
    std::string line = "run-time failure: ";
    line += failure_name(status);
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    // Unit 0 and an empty file name mean no file is involved, so fail(index_out_of_bounds, "x")
    // gives only "run-time failure: index out of bounds: x".
    if (unit != 0) {
        line += ", unit ";
        line += std::to_string(unit);
    }
    if (!file.empty()) {
        line += ", file \"";
        line += file;
        line += '"';
    }
    return line;
}

void stop(std::string_view message) { throw StopRequest{std::string(message)}; }

void fail(ExitStatus status, std::string_view detail, int unit, std::string_view file) {
    // The trace is taken here, before unwinding runs the RoutineScope destructors that remove the
    // names.
    throw RuntimeFailure{status, diagnostic_line(status, detail, unit, file), trace_line()};
}

}  // namespace rt
