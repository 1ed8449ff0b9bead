// The one way out of both programs: runs the main routine with the traps on,
// turns a stop or a run-time failure into its message and exit status, and
// flushes and closes every file on every way out.
#pragma once

namespace rt {

// Returns the exit status for main to return.
int run_program(const char* program_name, void (*main_routine)());

}  // namespace rt
