#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {

namespace {

// Binary, so that the C runtime never translates line ends.
constexpr int read_write = _O_RDWR | _O_BINARY | _O_NOINHERIT;
constexpr int create_new = _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;

bool may_not_write(int error) { return error == EACCES || error == EROFS || error == EPERM; }

int open_existing(const std::string& path, Handle& handle) {
    handle = ::_open(path.c_str(), read_write);
    if (handle >= 0) return 0;
    const int error = errno;
    if (!may_not_write(error)) return error;
    handle = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    return handle >= 0 ? 0 : errno;
}

}  // namespace

int open_or_create(const std::string& path, bool expect_new, Handle& handle, bool& created) {
    created = false;
    for (int round = 0; round < 3; ++round) {
        if (expect_new || round > 0) {
            handle = ::_open(path.c_str(), create_new, _S_IREAD | _S_IWRITE);
            if (handle >= 0) {
                created = true;
                return 0;
            }
            if (errno != EEXIST) break;
        }
        const int error = open_existing(path, handle);
        if (error != ENOENT) return error;
    }
    // No _O_TRUNC: an existing file is emptied only by its first write.
    handle = ::_open(path.c_str(), read_write | _O_CREAT, _S_IREAD | _S_IWRITE);
    if (handle >= 0) return 0;
    const int error = errno;
    if (!may_not_write(error)) return error;
    const int read_only_error = open_existing(path, handle);
    return read_only_error == ENOENT ? error : read_only_error;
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
