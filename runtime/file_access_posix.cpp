#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {
namespace {

int open_with(const std::string& path, int flags, Handle& handle) {
    do {
        handle = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle >= 0 ? 0 : errno;
}

// Reads and writes wait again, as on a handle opened to wait.
int make_waiting(Handle handle) {
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

// Opens `path` with `flags` in the place of `handle`, which keeps what it
// held when the opening fails. Nothing was ever read or written through the
// handle that goes, so its close has nothing to report.
int reopen(const std::string& path, int flags, Handle& handle) {
    Handle replacement = -1;
    if (const int error = open_with(path, flags, replacement); error != 0) return error;
    ::close(handle);
    handle = replacement;
    return 0;
}

// Waits until `reader`, a reading end that does not wait, holds data or
// has seen a writer come and go; then makes its reads wait for data while
// a writer is there, so that they meet the end only once the last one has
// closed.
int wait_for_writer(Handle reader) {
    pollfd wanted{reader, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&wanted, 1, -1);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return errno;
    return make_waiting(reader);
}

}  // namespace

int open_as(const std::string& path, OpenMode mode, Handle& handle) {
    switch (mode) {
        case OpenMode::create_new: return open_with(path, O_RDWR | O_CREAT | O_EXCL, handle);
        case OpenMode::read_write: return open_with(path, O_RDWR, handle);
        // Until ready_read_only_handle, so that a pipe does not wait here.
        case OpenMode::read_only: return open_with(path, O_RDONLY | O_NONBLOCK, handle);
        case OpenMode::open_or_make: return open_with(path, O_RDWR | O_CREAT, handle);
    }
    return EINVAL;
}

bool refuses_writing(int error) { return error == EACCES || error == EROFS || error == EPERM; }

int facts_of(Handle handle, FileFacts& facts) {
    struct stat status;
    if (::fstat(handle, &status) != 0) return errno;
    facts.regular = S_ISREG(status.st_mode);
    facts.pipe = S_ISFIFO(status.st_mode);
    facts.size = facts.regular && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    facts.block = status.st_blksize > 0 ? static_cast<std::size_t>(status.st_blksize) : 0;
    return 0;
}

int reopen_pipe_for_reading(const std::string& path, Handle& handle) {
    // A first reading end, opened while our handle still writes to the pipe,
    // keeps the pipe and what is in it once that handle is closed.
    if (const int error = reopen(path, O_RDONLY | O_NONBLOCK, handle); error != 0) return error;
    // The end we read from is opened when we write no more. Opened without
    // waiting while no writer is there, it reports a hang-up only after a
    // writer has come and gone, so the wait below cannot mistake a writer
    // still to come for one that has closed.
    if (const int error = reopen(path, O_RDONLY | O_NONBLOCK, handle); error != 0) return error;
    return wait_for_writer(handle);
}

int reopen_pipe_for_writing(const std::string& path, Handle& handle) {
    // A pipe ignores O_TRUNC. Someone may have put a regular file in its
    // place since it was opened; that file is then emptied, as any output
    // is before its first record, so none of its old bytes stay behind
    // ours. This costs no call of its own.
    constexpr int flags = O_WRONLY | O_TRUNC;
    // Our handle reads from the pipe, so this opening does not wait; it keeps
    // the pipe open for writing once that handle is closed, so that a reader
    // already there never sees it close.
    if (const int error = reopen(path, flags, handle); error != 0) return error;
    // Waits for a reader, as the shell's redirection does; at once when one
    // is there.
    return reopen(path, flags, handle);
}

int ready_read_only_handle(Handle handle, bool pipe) {
    // Never a writer of the pipe, so no need to open it again.
    return pipe ? wait_for_writer(handle) : make_waiting(handle);
}

int read_some(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
    ssize_t n = 0;
    do {
        n = ::read(handle, buffer, capacity);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
}

int write_some(Handle handle, const char* data, std::size_t size, std::size_t& put) {
    ssize_t n = 0;
    do {
        n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    put = static_cast<std::size_t>(n);
    return 0;
}

int seek_to_start(Handle handle) { return ::lseek(handle, 0, SEEK_SET) == 0 ? 0 : errno; }

int make_empty(Handle handle) {
    if (::ftruncate(handle, 0) != 0) return errno;
    return seek_to_start(handle);
}

int close(Handle handle) { return ::close(handle) == 0 ? 0 : errno; }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace rt::file_access
