#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {
namespace {

// The C runtime takes and returns sizes as int.
unsigned int clamped(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size); }

}  // namespace

int open_as(const std::string& path, OpenMode mode, Handle& handle) {
    // Binary, so that the C runtime never translates line ends.
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
        case OpenMode::create_new: flags |= _O_RDWR | _O_CREAT | _O_EXCL; break;
        case OpenMode::read_write: flags |= _O_RDWR; break;
        case OpenMode::read_only: flags |= _O_RDONLY; break;
        case OpenMode::open_or_make: flags |= _O_RDWR | _O_CREAT; break;
    }
    handle = ::_open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
    return handle >= 0 ? 0 : errno;
}

bool refuses_writing(int error) { return error == EACCES || error == EROFS || error == EPERM; }

int facts_of(Handle handle, FileFacts& facts) {
    struct _stat64 status;
    if (::_fstat64(handle, &status) != 0) return errno;
    facts.regular = (status.st_mode & _S_IFREG) != 0;
    facts.size = facts.regular && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    facts.pipe = false;  // a file in a folder is never a pipe here
    facts.block = 0;  // Windows names none; the C runtime's streams use 4096
    return 0;
}

// Never called: no file is a pipe (facts_of).
int reopen_pipe_for_reading(const std::string&, Handle&) { return EINVAL; }
int reopen_pipe_for_writing(const std::string&, Handle&) { return EINVAL; }

// A read-only opening never waits here.
int ready_read_only_handle(Handle, bool) { return 0; }

int read_some(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
    const int n = ::_read(handle, buffer, clamped(capacity));
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
}

int write_some(Handle handle, const char* data, std::size_t size, std::size_t& put) {
    const int n = ::_write(handle, data, clamped(size));
    if (n < 0) return errno;
    put = static_cast<std::size_t>(n);
    return 0;
}

int seek_to_start(Handle handle) { return ::_lseeki64(handle, 0, SEEK_SET) == 0 ? 0 : errno; }

int make_empty(Handle handle) {
    if (const errno_t error = ::_chsize_s(handle, 0); error != 0) return error;
    return seek_to_start(handle);
}

int close(Handle handle) { return ::_close(handle) == 0 ? 0 : errno; }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace rt::file_access
