// Lines to standard output (progress, identifier-search lines) and standard
// error (stop messages, diagnostics).
#pragma once

#include <string_view>

namespace rt {

void write_console_line(std::string_view line);
void write_error_line(std::string_view line);

// Flushes standard output; returns false when anything written to it was lost.
bool flush_console() noexcept;

}  // namespace rt
