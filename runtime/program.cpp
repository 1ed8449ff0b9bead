/*
 * Runs a program's main routine inside one routine scope and turns each way out into an exit
 * status: a stop request, a run-time failure with its diagnostic and trace, or a failed allocation
 * from the library. On every path all units are closed and standard output is flushed before any
 * message goes to the error stream. A failure to close a unit or write standard output changes a
 * normal or stop status into a write failure.
 */
#include "runtime/program.h"

#include <new>
#include <stdexcept>
#include <string>

#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/float_environment.h"
#include "runtime/platform_setup.h"
#include "runtime/units.h"

namespace rt {

int run_program(const char* program_name, void (*main_routine)()) {
    // Traps and platform settings come first, so they cover all of the main routine.
    enable_float_traps();
    prepare_platform();
    ExitStatus status = ExitStatus::normal;
    std::string message;
    std::string trace;
    try {
        RoutineScope scope(program_name);
        main_routine();
    } catch (const StopRequest& request) {
        status = ExitStatus::stop;
        message = request.message;
    } catch (const RuntimeFailure& failure) {
        status = failure.status;
        message = failure.diagnostic;
        trace = failure.trace;
    } catch (const std::bad_alloc&) {
        status = ExitStatus::allocation_failure;
        message = diagnostic_line(status, "out of memory", 0, {});
        trace = "active routines: " + std::string(program_name);
    } catch (const std::length_error&) {
        // A text or array larger than the library can hold at all.
        status = ExitStatus::allocation_failure;
        message = diagnostic_line(status, "size beyond what memory can hold", 0, {});
        trace = "active routines: " + std::string(program_name);
    }

    // Files first, so that everything written reaches the disk before the
    // message that ends the run.
    const std::string closing = close_all_units();
    const bool console_ok = flush_console();

    if (!message.empty()) write_error_line(message);
    if (!trace.empty()) write_error_line(trace);
    if (!closing.empty()) {
        write_error_line(closing);
        // A failure of its own keeps its status; a closing failure replaces only a normal end or a
        // stop.
        if (status == ExitStatus::normal || status == ExitStatus::stop) status = ExitStatus::write_failure;
    }
    if (!console_ok) {
        write_error_line(diagnostic_line(ExitStatus::write_failure, "standard output could not be written", 0, {}));
        if (status == ExitStatus::normal || status == ExitStatus::stop) status = ExitStatus::write_failure;
    }
    return static_cast<int>(status);
}

}  // namespace rt
