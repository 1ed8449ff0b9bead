#include "runtime/units.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <string>
#include <unordered_map>

#include "runtime/failure.h"
#include "runtime/file_access.h"

namespace rt {
namespace {

namespace files = file_access;

// Records collect in a unit's buffer and reach the file a block at a time,
// and when the unit is closed: blocks of this size for a regular file; for
// a device or a pipe the block it prefers, as the C library's streams do,
// or this default where it names none.
constexpr std::size_t regular_file_block = 64 * 1024;
constexpr std::size_t default_block = 4096;

struct Unit {
    std::string file;
    files::Handle handle = -1;

    // Reading works on the whole content, loaded at the first read. Only a
    // write of our own changes it: the content is then read again, from the
    // start, at the next read.
    bool loaded = false;
    bool load_failed = false;
    std::unique_ptr<char[]> bytes;  // uninitialised until read into
    std::string_view content;       // the part of `bytes` read
    std::size_t next = 0;      // offset of the next line
    std::size_t previous = 0;  // offset of the line read last
    LineNumber line_number = 0;  // lines read before `next`

    files::FileFacts facts;     // what the file was when opened, once known
    bool facts_known = false;
    bool written = false;
    std::size_t block = 0;      // see regular_file_block
    std::string pending;        // records not yet written to the file, less than a block
    bool handle_settled = false;  // made to work in the direction of its first use (settle_handle)
    bool write_failed = false;  // already reported; closing it says nothing more
    int write_refused = 0;      // why a file opened for reading only may not be written
};

std::unordered_map<int, Unit>& table() {
    static std::unordered_map<int, Unit> units;
    return units;
}

// The unit used last: a file is written or read record after record, so
// most look-ups ask for the same unit again. Forgotten whenever a unit
// leaves the table.
struct {
    int number = 0;
    Unit* unit = nullptr;
} last_used;

void forget_last_used() { last_used = {}; }

Unit* find_unit(int unit) {
    if (last_used.unit != nullptr && last_used.number == unit) return last_used.unit;
    auto found = table().find(unit);
    if (found == table().end()) return nullptr;
    last_used = {unit, &found->second};
    return last_used.unit;
}

Unit& open_unit_or_fail(int unit) {
    Unit* u = find_unit(unit);
    if (u == nullptr) fail(ExitStatus::read_failure, "no file is open on the unit", unit);
    return *u;
}

std::string system_error(const char* what, int error) {
    std::string text = what;
    if (error == 0) return text;  // the platform gave no reason
    text += " (";
    text += files::error_text(error);
    text += ')';
    return text;
}

// Writes the unit's pending records; returns the error number, 0 when all
// went well.
int write_pending(Unit& u) {
    if (u.pending.empty()) return 0;
    const int error = files::write_all(u.handle, u.pending.data(), u.pending.size());
    u.pending.clear();
    return error;
}

// Before the first read or write of a file that is no regular file, its
// handle is made to work in that direction (see file_access.h): a pipe
// opened for reading and writing is opened again for the one it is used in,
// and a handle opened for reading only, not waiting, is made to wait. A
// failure ends the run.
void settle_handle(Unit& u, int unit, bool for_reading) {
    if (u.facts.regular || u.handle_settled) return;
    if (u.write_refused != 0) {
        // Only a read gets here: a write fails first, with the refusal.
        u.handle_settled = true;
        if (const int error = files::ready_read_only_handle(u.handle, u.facts.pipe); error != 0) {
            fail(ExitStatus::read_failure, system_error("the file cannot be read", error), unit, u.file);
        }
        return;
    }
    if (!u.facts.pipe) return;
    u.handle_settled = true;
    const int error = for_reading ? files::reopen_pipe_for_reading(u.file, u.handle)
                                  : files::reopen_pipe_for_writing(u.file, u.handle);
    if (error != 0) {
        fail(ExitStatus::open_failure,
             system_error(for_reading ? "cannot open the pipe for reading" : "cannot open the pipe for writing", error),
             unit, u.file);
    }
}

// Reads the whole file into the unit's content: the size first, so that a
// file takes one read (and one more only when it grew or is no regular file).
void load(Unit& u, int unit) {
    u.loaded = true;
    u.next = 0;
    u.previous = 0;
    u.line_number = 0;
    if (u.written) {
        // Read back what this run wrote: every record, from the start.
        if (write_pending(u) != 0 || files::seek_to_start(u.handle) != 0) {
            u.load_failed = true;
            return;
        }
        u.facts_known = false;
    }
    if (!u.facts_known) {
        if (files::facts_of(u.handle, u.facts) != 0) {
            u.load_failed = true;
            return;
        }
        u.facts_known = true;
    }
    settle_handle(u, unit, true);
    const std::size_t size = static_cast<std::size_t>(u.facts.size);
    // One byte more than the size, so that the read that delivers the last
    // byte of a regular file also shows its end; a pipe or a device tells
    // no size and is read in blocks.
    constexpr std::size_t unsized_block = 64 * 1024;
    std::size_t capacity = u.facts.regular ? size + 1 : unsized_block;
    u.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t have = 0;
    for (;;) {
        if (have == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(2 * capacity);
            std::memcpy(larger.get(), u.bytes.get(), have);
            u.bytes = std::move(larger);
            capacity *= 2;
        }
        std::size_t got = 0;
        if (files::read_some(u.handle, u.bytes.get() + have, capacity - have, got) != 0) {
            u.load_failed = true;
            break;
        }
        have += got;
        if (got == 0 || (u.facts.regular && have >= size && have < capacity)) break;
    }
    u.content = std::string_view(u.bytes.get(), have);
}

Unit& readable(int unit) {
    Unit& u = open_unit_or_fail(unit);
    if (!u.loaded) load(u, unit);
    return u;
}

// Writing begins at the start of the file and the file ends after the last
// record, so an earlier content goes at the first write. A file this run
// created needs nothing, which keeps writing a new file to the calls open,
// write and close; any other is looked at once.
int prepare_first_write(Unit& u, int unit) {
    if (u.write_refused != 0) return u.write_refused;
    if (!u.facts_known) {
        if (const int error = files::facts_of(u.handle, u.facts); error != 0) return error;
        u.facts_known = true;
    }
    settle_handle(u, unit, false);
    u.block = u.facts.regular ? regular_file_block : u.facts.block >= 128 ? u.facts.block : default_block;
    u.pending.reserve(u.block);
    const bool had_content = u.loaded ? !u.content.empty() : u.facts.size > 0;
    return had_content ? files::make_empty(u.handle) : 0;
}

// Adds `data` to the pending records. When it does not fit in the block,
// the block is filled and written, whole blocks of the rest are written as
// they are, and what remains waits; so a write failure shows in the record
// that first crosses a block boundary, or when the unit is closed.
int append(Unit& u, std::string_view data) {
    const std::size_t space = u.block - u.pending.size();
    if (data.size() <= space) {
        u.pending += data;
        return 0;
    }
    u.pending.append(data.substr(0, space));
    data.remove_prefix(space);
    if (const int error = write_pending(u); error != 0) return error;
    const std::size_t whole_blocks = data.size() - data.size() % u.block;
    if (whole_blocks > 0) {
        if (const int error = files::write_all(u.handle, data.data(), whole_blocks); error != 0) return error;
        data.remove_prefix(whole_blocks);
    }
    u.pending.assign(data);
    return 0;
}

// Writes what is pending and closes the file; returns what failed, empty
// when nothing did.
std::string close_file(Unit& u) {
    if (u.handle < 0) return {};
    const int write_error = write_pending(u);
    const int close_error = files::close(u.handle);
    u.handle = -1;
    if (write_error != 0) return system_error("flush failed", write_error);
    if (close_error != 0) return system_error("close failed", close_error);
    return {};
}

}  // namespace

void open_unit(int unit, std::string_view file) {
    RoutineScope scope("open_unit");
    close_unit(unit);  // a unit holds one file at a time
    // Files come in runs: the datasets written one after the other are new,
    // the run records read one after the other exist. The last opening is
    // the guess for this one.
    static bool last_was_new = false;
    Unit u;
    u.file.assign(file);
    bool created = false;
    if (const int error = files::open_or_create(u.file, last_was_new, u.handle, created, u.write_refused);
        error != 0) {
        fail(ExitStatus::open_failure, system_error("cannot open or create the file", error), unit, file);
    }
    last_was_new = created;
    if (created) {
        // Empty and regular: nothing to ask the platform before writing.
        u.facts.regular = true;
        u.facts_known = true;
    }
    table()[unit] = std::move(u);
}

bool unit_is_open(int unit) { return find_unit(unit) != nullptr; }

const std::string& unit_file(int unit) {
    static const std::string none;
    const Unit* u = find_unit(unit);
    return u == nullptr ? none : u->file;
}

ReadStatus read_line(int unit, std::string_view& line) {
    Unit& u = readable(unit);
    if (u.load_failed) return ReadStatus::failure;
    if (u.next >= u.content.size()) return ReadStatus::end_of_file;
    const std::size_t start = u.next;
    const std::size_t end = u.content.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? u.content.size() : end;
    u.next = end == std::string_view::npos ? u.content.size() : end + 1;
    if (end != std::string_view::npos && stop > start && u.content[stop - 1] == '\r') --stop;
    u.previous = start;
    ++u.line_number;
    line = u.content.substr(start, stop - start);
    return ReadStatus::line;
}

namespace {

// The first place from `from` on where `text` stands in `content`: the
// library's memchr finds each candidate first character, which runs far
// ahead of comparing at every position.
std::size_t find_text(std::string_view content, std::string_view text, std::size_t from) {
    if (text.empty()) return from <= content.size() ? from : std::string_view::npos;
    while (from < content.size() && content.size() - from >= text.size()) {
        const std::size_t candidates = content.size() - from - text.size() + 1;
        const void* hit = std::memchr(content.data() + from, text.front(), candidates);
        if (hit == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - content.data());
        if (std::memcmp(content.data() + at + 1, text.data() + 1, text.size() - 1) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// The number of line ends in `text`, eight bytes at a time: a byte of the
// word that equals LF becomes a zero byte, and each zero byte is marked by
// its top bit exactly: ((b & 0x7F) + 0x7F) | b has the top bit set for every
// byte b but zero. No population count: the baseline x86-64 instruction
// set has none, and the library's would be a call per word.
std::size_t count_line_ends(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t x = word ^ (ones * '\n');
        const std::uint64_t nonzero = ((x & low7) + low7) | x;
        // One in the low bit of each marked byte; the product sums them
        // into the top byte.
        count += static_cast<std::size_t>((((~nonzero & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < text.size(); ++i) count += text[i] == '\n' ? 1u : 0u;
    return count;
}

}  // namespace

ReadStatus read_to_line_holding(int unit, std::string_view text, std::size_t window, std::string_view& line) {
    Unit& u = readable(unit);
    if (u.load_failed) return ReadStatus::failure;
    const std::string_view content = u.content;
    std::size_t from = u.next;
    for (;;) {
        const std::size_t at = from < content.size() ? find_text(content, text, from) : std::string_view::npos;
        if (at == std::string_view::npos) {
            u.line_number = line_number_after(u.line_number, content.substr(u.next));
            if (u.next < content.size()) {
                if (content.back() != '\n') ++u.line_number;
                // The last line is the one read last, as after reading every line.
                const std::size_t last_end = content.size() - (content.back() == '\n' ? 1 : 0);
                const std::size_t newline = last_end == 0 ? std::string_view::npos : content.rfind('\n', last_end - 1);
                const std::size_t last_start = newline == std::string_view::npos ? 0 : newline + 1;
                u.previous = last_start > u.next ? last_start : u.next;
            }
            u.next = content.size();
            return ReadStatus::end_of_file;
        }
        const std::size_t newline_before = at == 0 ? std::string_view::npos : content.rfind('\n', at - 1);
        std::size_t start = newline_before == std::string_view::npos ? 0 : newline_before + 1;
        if (start < u.next) start = u.next;
        if (at + text.size() - start <= window) {
            u.line_number = line_number_after(u.line_number, content.substr(u.next, start - u.next));
            u.next = start;
            return read_line(unit, line);
        }
        // Beyond the window of its line: the search goes on at the next line.
        const std::size_t newline_after = content.find('\n', at);
        from = newline_after == std::string_view::npos ? content.size() : newline_after + 1;
    }
}

void fail_read(int unit, ReadStatus status) {
    const std::string& file = unit_file(unit);
    if (status == ReadStatus::end_of_file) {
        fail(ExitStatus::end_of_file, "no more lines to read", unit, file);
    }
    fail(ExitStatus::read_failure, "the file cannot be read", unit, file);
}

std::string_view next_line(int unit) {
    std::string_view line;
    const ReadStatus status = read_line(unit, line);
    if (status != ReadStatus::line) fail_read(unit, status);
    return line;
}

LineNumber line_number_after(LineNumber line_number, std::string_view text) {
    return line_number + static_cast<LineNumber>(count_line_ends(text));
}

LineNumber last_line_number(int unit) {
    const Unit* u = find_unit(unit);
    return u == nullptr ? 0 : u->line_number;
}

void rewind_unit(int unit) {
    Unit& u = readable(unit);
    u.next = 0;
    u.previous = 0;
    u.line_number = 0;
}

void backspace_unit(int unit) {
    Unit& u = readable(unit);
    if (u.line_number == 0) return;  // at the start already
    u.next = u.previous;
    --u.line_number;
}

void write_record(int unit, std::string_view record) {
    Unit& u = open_unit_or_fail(unit);
    if (!u.written) {
        u.written = true;
        if (const int error = prepare_first_write(u, unit); error != 0) {
            u.write_failed = true;
            fail(ExitStatus::write_failure, system_error("cannot write the file", error), unit, u.file);
        }
    }
    // What was read is no longer the file's content.
    u.loaded = false;
    int error = append(u, record);
    if (error == 0) error = append(u, "\r\n");
    if (error != 0) {
        u.write_failed = true;
        fail(ExitStatus::write_failure, system_error("write failed", error), unit, u.file);
    }
}

void close_unit(int unit) {
    auto found = table().find(unit);
    if (found == table().end()) return;
    forget_last_used();
    const std::string detail = close_file(found->second);
    const std::string file = std::move(found->second.file);
    table().erase(found);
    if (!detail.empty()) fail(ExitStatus::write_failure, detail, unit, file);
}

std::string close_all_units() noexcept {
    std::string first;
    for (auto& [unit, u] : table()) {
        const std::string detail = close_file(u);
        if (first.empty() && !detail.empty() && !u.write_failed) {
            first = diagnostic_line(ExitStatus::write_failure, detail, unit, u.file);
        }
    }
    forget_last_used();
    table().clear();
    return first;
}

}  // namespace rt
