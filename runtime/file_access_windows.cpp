#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {

int open_or_create(const std::string& path, Handle& handle) {
    // Binary, so that the C runtime never translates line ends; no _O_TRUNC:
    // an existing file is emptied only by its first write.
    handle = ::_open(path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (handle >= 0) return 0;
    const int error = errno;
    if (error != EACCES && error != EROFS && error != EPERM) return error;
    handle = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (handle >= 0) return 0;
    return errno == ENOENT ? error : errno;
}

int facts_of(Handle handle, FileFacts& facts) {
    struct _stat64 status;
    if (::_fstat64(handle, &status) != 0) return errno;
    facts.regular = (status.st_mode & _S_IFREG) != 0;
    facts.size = facts.regular && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    facts.block = 0;  // Windows names none; the C runtime's streams use 4096
    return 0;
}

int read_some(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
    const unsigned int ask = capacity > INT_MAX ? INT_MAX : static_cast<unsigned int>(capacity);
    const int n = ::_read(handle, buffer, ask);
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
}

int write_all(Handle handle, const char* data, std::size_t size) {
    while (size > 0) {
        const unsigned int ask = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
        const int n = ::_write(handle, data, ask);
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int make_empty(Handle handle) {
    const errno_t error = ::_chsize_s(handle, 0);
    if (error != 0) return error;
    if (::_lseeki64(handle, 0, SEEK_SET) != 0) return errno;
    return 0;
}

int close(Handle handle) { return ::_close(handle) == 0 ? 0 : errno; }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace rt::file_access
