// How a run ends early: a stop of the program's own, or a run-time failure
// with a diagnostic, a trace of the active routines and a status of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Exit statuses of both programs. Each run-time failure kind has its own
// number so that a calling script can tell them apart.
enum class ExitStatus : int {
    normal = 0,
    stop = 1,                  // a stop message of the program's own
    end_of_file = 2,           // a read needed data past the end of a file or text
    unreadable_input = 3,      // text where a value was expected
    read_failure = 4,          // the system could not read a file
    open_failure = 5,          // a file could be neither opened nor created
    write_failure = 6,         // a write, flush or close failed
    allocation_failure = 7,
    index_out_of_bounds = 8,
    float_invalid = 9,         // floating-point invalid operation
    float_divide_by_zero = 10,
    float_overflow = 11,
};

const char* failure_name(ExitStatus status);

namespace trace_detail {
// The active routines, outermost first. Deeper nesting than the table holds
// is still counted, so that the scopes stay balanced; only the names beyond
// it are not kept.
inline constexpr std::size_t max_depth = 64;
inline const char* active_routines[max_depth];
inline std::size_t depth = 0;
}  // namespace trace_detail

// Keeps the name of a routine on the trace while it runs. No heap use, so the
// trace can be printed from the floating-point trap handler as well; inline,
// since the innermost routines run once per value.
class RoutineScope {
public:
    explicit RoutineScope(const char* name) noexcept {
        if (trace_detail::depth < trace_detail::max_depth) trace_detail::active_routines[trace_detail::depth] = name;
        ++trace_detail::depth;
    }
    ~RoutineScope() { --trace_detail::depth; }
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;
};

// The active routines, outermost first: "active routines: a > b > c".
std::string trace_line();

// Thrown by stop(); main prints the message alone on standard error.
struct StopRequest {
    std::string message;
};

// Thrown by fail(); carries the complete diagnostic line and the trace taken
// where the failure happened (the scopes are gone once it reaches main).
struct RuntimeFailure {
    ExitStatus status;
    std::string diagnostic;
    std::string trace;
};

[[noreturn]] void stop(std::string_view message);

// `detail` says what went wrong; `unit` and `file` name the file involved
// (unit 0 and an empty name when none is).
[[noreturn]] void fail(ExitStatus status, std::string_view detail, int unit = 0,
                       std::string_view file = {});

// Formats the diagnostic line of a failure; shared with the trap handler.
std::string diagnostic_line(ExitStatus status, std::string_view detail, int unit,
                            std::string_view file);

}  // namespace rt
