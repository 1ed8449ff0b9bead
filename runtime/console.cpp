/*
 * Writes whole lines to standard output and standard error; standard error is flushed after every
 * line, standard output only by flush_console.
 */
#include "runtime/console.h"

#include <cstdio>

namespace rt {

void write_console_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void write_error_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// ferror also reports earlier buffered writes that failed, not just this flush.
bool flush_console() noexcept { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

}  // namespace rt
