#include "runtime/units.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "runtime/failure.h"

namespace rt {
namespace {

struct Unit {
    std::string file;
    std::FILE* stream = nullptr;
    bool created = false;  // made empty by the opening: no content to replace

    // Reading works on the whole content, loaded at the first read. The
    // system only reads its inputs, so the content cannot change under it.
    bool loaded = false;
    bool load_failed = false;
    std::string content;
    std::size_t next = 0;      // offset of the next line
    std::size_t previous = 0;  // offset of the line read last
    int line_number = 0;       // lines read before `next`

    bool written = false;
    bool write_failed = false;  // already reported; closing it says nothing more
};

std::unordered_map<int, Unit>& table() {
    static std::unordered_map<int, Unit> units;
    return units;
}

Unit& open_unit_or_fail(int unit) {
    auto found = table().find(unit);
    if (found == table().end()) fail(ExitStatus::read_failure, "no file is open on the unit", unit);
    return found->second;
}

std::string system_error(const char* what, int error) {
    std::string text = what;
    if (error == 0) return text;  // the C library gave no reason
    text += " (";
    text += std::strerror(error);
    text += ')';
    return text;
}

void load(Unit& u) {
    u.loaded = true;
    if (std::fseek(u.stream, 0, SEEK_SET) != 0) {
        u.load_failed = true;
        return;
    }
    char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, u.stream);
        u.content.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(u.stream)) u.load_failed = true;
}

Unit& readable(int unit) {
    Unit& u = open_unit_or_fail(unit);
    if (!u.loaded) load(u);
    return u;
}

// Flushes and closes the stream; returns what failed, empty when nothing did.
std::string close_stream(Unit& u) {
    if (u.stream == nullptr) return {};
    errno = 0;
    const bool flushed = std::fflush(u.stream) == 0;
    const int flush_error = errno;
    errno = 0;
    const bool closed = std::fclose(u.stream) == 0;
    const int close_error = errno;
    u.stream = nullptr;
    if (!flushed) return system_error("flush failed", flush_error);
    if (!closed) return system_error("close failed", close_error);
    return {};
}

}  // namespace

void open_unit(int unit, std::string_view file) {
    RoutineScope scope("open_unit");
    close_unit(unit);  // a unit holds one file at a time
    Unit u;
    u.file.assign(file);
    errno = 0;
    u.stream = std::fopen(u.file.c_str(), "r+b");
    if (u.stream == nullptr && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A read-only input is still readable; a later write to it fails.
        u.stream = std::fopen(u.file.c_str(), "rb");
    } else if (u.stream == nullptr && errno == ENOENT) {
        u.stream = std::fopen(u.file.c_str(), "w+b");
        u.created = u.stream != nullptr;
    }
    if (u.stream == nullptr) fail(ExitStatus::open_failure, system_error("cannot open or create the file", errno), unit, file);
    table()[unit] = std::move(u);
}

bool unit_is_open(int unit) { return table().count(unit) != 0; }

const std::string& unit_file(int unit) {
    static const std::string none;
    auto found = table().find(unit);
    return found == table().end() ? none : found->second.file;
}

ReadStatus read_line(int unit, std::string_view& line) {
    Unit& u = readable(unit);
    if (u.load_failed) return ReadStatus::failure;
    if (u.next >= u.content.size()) return ReadStatus::end_of_file;
    const std::size_t start = u.next;
    const std::size_t end = u.content.find('\n', start);
    std::size_t stop = end == std::string::npos ? u.content.size() : end;
    u.next = end == std::string::npos ? u.content.size() : end + 1;
    if (end != std::string::npos && stop > start && u.content[stop - 1] == '\r') --stop;
    u.previous = start;
    ++u.line_number;
    line = std::string_view(u.content).substr(start, stop - start);
    return ReadStatus::line;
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

int last_line_number(int unit) {
    auto found = table().find(unit);
    return found == table().end() ? 0 : found->second.line_number;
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
        if (!u.created) {
            // Writing begins at the start of the file and the file ends after
            // the last record, so an earlier content must go first.
            errno = 0;
            u.stream = std::freopen(u.file.c_str(), "wb", u.stream);
            if (u.stream == nullptr) {
                u.write_failed = true;
                fail(ExitStatus::write_failure, system_error("cannot write the file", errno), unit, u.file);
            }
        }
    }
    errno = 0;
    if (std::fwrite(record.data(), 1, record.size(), u.stream) != record.size() ||
        std::fwrite("\r\n", 1, 2, u.stream) != 2) {
        u.write_failed = true;
        fail(ExitStatus::write_failure, system_error("write failed", errno), unit, u.file);
    }
}

void close_unit(int unit) {
    auto found = table().find(unit);
    if (found == table().end()) return;
    const std::string detail = close_stream(found->second);
    const std::string file = std::move(found->second.file);
    table().erase(found);
    if (!detail.empty()) fail(ExitStatus::write_failure, detail, unit, file);
}

std::string close_all_units() noexcept {
    std::string first;
    for (auto& [unit, u] : table()) {
        const std::string detail = close_stream(u);
        if (first.empty() && !detail.empty() && !u.write_failed) {
            first = diagnostic_line(ExitStatus::write_failure, detail, unit, u.file);
        }
    }
    table().clear();
    return first;
}

}  // namespace rt
