// The floating-point environment of both programs: traps on invalid
// operation, division by zero and overflow, results below the normal range
// flushed to zero. A trap ends the run like any run-time failure.
//
// Only results are flushed. An operand below the normal range (a subnormal
// value read from an input text) keeps its value in every operation,
// comparison and conversion, so that it prints and computes as what it is.
#pragma once

#include "runtime/failure.h"

namespace rt {

// Flushes results below the normal range to zero and leaves operands
// below it as they are. Part of enable_float_traps; on its own for code
// that must compute as the programs do without their traps.
void flush_results_to_zero();

// Switches the traps on, flushes results below the normal range to zero
// (flush_results_to_zero) and installs the handler that reports a trap with
// its diagnostic and trace, closes every unit and ends the run.
void enable_float_traps();

// Called by the platform's trap handler: prints the diagnostic and the
// trace, flushes and closes every unit, and ends the process.
[[noreturn]] void report_float_trap(ExitStatus status) noexcept;

}  // namespace rt
