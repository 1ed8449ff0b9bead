// The table of open text files, keyed by unit number: opening in
// open-or-create mode, line reads with a status, rewind, step back one line,
// CR LF records, and closing on every way out of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Line numbers are 64-bit, so that every line of any file this machine can
// hold has its true number.
using LineNumber = std::int64_t;

enum class ReadStatus {
    line,         // a line was read
    end_of_file,  // the read met the end of the file
    failure,      // the file could not be read
};

// Opens `file` on `unit`: a missing file is created empty, an existing one is
// opened at its start and keeps its content until the first write. A file
// that may be read but not written is opened for reading, and its first
// write fails with the reason. A failure ends the run with the open-failure
// diagnostic. A file already open on `unit` is closed first.
void open_unit(int unit, std::string_view file);

bool unit_is_open(int unit);

// The name under which `unit` was opened; empty when it is not open.
const std::string& unit_file(int unit);

// Reads the next line without its line end (CR LF or LF). A last line
// without a line end is a line. `line` stays valid until the next operation
// on the unit. The first read after a write reads the file again from its
// start, every record written included.
ReadStatus read_line(int unit, std::string_view& line);

// Reads on to the first line whose first `window` characters hold `text`
// (a text without line ends) and returns it in `line`, as read_line would;
// the lines before it are passed over. The search runs over the unit's
// content as a whole, not line by line. At the end of the file the unit
// stands at its end, as after reading every line.
ReadStatus read_to_line_holding(int unit, std::string_view text, std::size_t window, std::string_view& line);

// The next line, or the end-of-file diagnostic; a read failure ends the run
// with the read-failure diagnostic.
std::string_view next_line(int unit);

// Ends the run with the diagnostic that fits a read status other than `line`.
[[noreturn]] void fail_read(int unit, ReadStatus status);

// Number of the line that the last read returned (0 before the first read).
LineNumber last_line_number(int unit);

// `line_number` after passing over `text`: plus the line ends (LF) in it.
LineNumber line_number_after(LineNumber line_number, std::string_view text);

void rewind_unit(int unit);

// The line just read becomes the next line read.
void backspace_unit(int unit);

// Writes one record ending in CR LF. The first write replaces the file's
// content, so that the file ends after its last record.
void write_record(int unit, std::string_view record);

// Flushes and closes one unit; a failure ends the run with the write-failure
// diagnostic.
void close_unit(int unit);

// Flushes and closes every open unit, also when one of them fails. Returns
// the diagnostic line of the first failure, empty when all went well.
std::string close_all_units() noexcept;

}  // namespace rt
