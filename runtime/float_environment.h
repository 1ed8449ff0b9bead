// The floating-point environment of both programs: traps on invalid
// operation, division by zero and overflow, results below the normal range
// flushed to zero. A trap ends the run like any run-time failure.
#pragma once

namespace rt {

// Switches the traps on and installs the handler that reports a trap with
// its diagnostic and trace, closes every unit and ends the run.
void enable_float_traps();

// Called by the platform's trap handler: prints the diagnostic and the
// trace, flushes and closes every unit, and ends the process.
[[noreturn]] void report_float_trap(int status) noexcept;

}  // namespace rt
