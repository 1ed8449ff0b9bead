#include "text_files/identifier_search.h"

#include <array>
#include <limits>
#include <string>

#include "runtime/column_window.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/fixed_format_output.h"
#include "runtime/units.h"

namespace text_files {
namespace {

std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool buffer_holds_without_trailing_blanks(std::string_view buffer, std::string_view identifier) {
    return without_trailing_blanks(buffer).find(without_trailing_blanks(identifier)) != std::string_view::npos;
}

std::string_view identifier_of(std::string_view text, std::int32_t length) {
    if (length <= 0) return {};
    return text.substr(0, static_cast<std::size_t>(length));
}

[[noreturn]] void identifier_not_found(std::string_view identifier, std::int32_t unit,
                                       std::string_view routine_line) {
    std::string line = "problem with identifier : ";
    line += identifier;
    rt::write_console_line(line);
    line = "unit: ";
    rt::put_integer(line, unit, 6);
    rt::write_console_line(line);
    rt::write_console_line(routine_line);
    rt::stop(not_found_message);
}

bool buffer_holds(std::string_view buffer, std::string_view identifier) {
    return buffer.find(identifier) != std::string_view::npos;
}

}  // namespace

rt::LineNumber read_to_identifier(std::int32_t unit, std::string_view identifier_text, std::int32_t length,
                                  IdentifierMatch match, std::string_view routine_line) {
    const std::string_view identifier = identifier_of(identifier_text, length);
    // Every search starts at the first line, whatever was read before.
    rt::rewind_unit(unit);
    // The blanks that fill up a short line can only take part in a match of
    // an identifier that ends in a blank; for any other the line's own
    // characters within the buffer's length decide, so the whole content
    // can be searched at once.
    const bool blanks_can_match = !identifier.empty() && identifier.back() == ' ';
    const bool one_line = identifier.find_first_of("\r\n") == std::string_view::npos;
    if (match == IdentifierMatch::whole && !blanks_can_match && one_line) {
        std::string_view line;
        const rt::ReadStatus status = rt::read_to_line_holding(unit, identifier, line_buffer_length, line);
        if (status == rt::ReadStatus::end_of_file) identifier_not_found(identifier, unit, routine_line);
        if (status == rt::ReadStatus::failure) rt::fail_read(unit, status);
        return rt::last_line_number(unit);
    }
    const auto matches = match == IdentifierMatch::whole ? buffer_holds : buffer_holds_without_trailing_blanks;
    std::array<char, line_buffer_length> buffer;
    for (;;) {
        std::string_view line;
        const rt::ReadStatus status = rt::read_line(unit, line);
        if (status == rt::ReadStatus::end_of_file) identifier_not_found(identifier, unit, routine_line);
        // A failed read never moves the file on, so reading on would only
        // fail again: end the run with the read diagnostic.
        if (status == rt::ReadStatus::failure) rt::fail_read(unit, status);
        const std::string_view held =
            blanks_can_match ? rt::column_window(line, 0, buffer) : line.substr(0, line_buffer_length);
        if (matches(held, identifier)) return rt::last_line_number(unit);
    }
}

std::int32_t length_file(std::int32_t unit) {
    rt::RoutineScope scope("length_file");
    rt::rewind_unit(unit);
    std::int32_t count = 0;
    for (;;) {
        std::string_view line;
        const rt::ReadStatus status = rt::read_line(unit, line);
        ++count;
        if (count > max_line_count_reads) rt::stop(too_long_message);
        if (status == rt::ReadStatus::end_of_file) break;
        // A failed read never moves the file on, so reading on would only
        // fail again: end the run with the read diagnostic.
        if (status == rt::ReadStatus::failure) rt::fail_read(unit, status);
    }
    rt::rewind_unit(unit);
    return count - 1;
}

std::int32_t line_number_of_string(std::int32_t unit, std::string_view identifier, std::int32_t length) {
    rt::RoutineScope scope("line_number_of_string");
    const rt::LineNumber line_number =
        read_to_identifier(unit, identifier, length, IdentifierMatch::whole, "in function line_number_of_string");
    // The count is a 32-bit integer. The program counts the file's lines
    // first and stops long before this; a caller that does not gets no
    // number cut down to 32 bits.
    if (line_number > std::numeric_limits<std::int32_t>::max()) {
        rt::fail(rt::ExitStatus::index_out_of_bounds,
                 "the identifier stands in line " + std::to_string(line_number) +
                     ", beyond the 32-bit integer range",
                 unit, rt::unit_file(unit));
    }
    rt::rewind_unit(unit);
    return static_cast<std::int32_t>(line_number);
}

void find_text_string_anywhere(std::int32_t unit, std::string_view identifier, std::int32_t length) {
    rt::RoutineScope scope("find_text_string_anywhere");
    read_to_identifier(unit, identifier, length, IdentifierMatch::without_trailing_blanks,
                       "in subroutine find_text_string_anywhere");
    rt::backspace_unit(unit);
}

}  // namespace text_files
