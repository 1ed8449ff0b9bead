#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {

int open_as(const std::string& path, OpenMode mode, Handle& handle) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::create_new: flags |= O_RDWR | O_CREAT | O_EXCL; break;
        case OpenMode::read_write: flags |= O_RDWR; break;
        case OpenMode::read_only: flags |= O_RDONLY; break;
        case OpenMode::open_or_make: flags |= O_RDWR | O_CREAT; break;
    }
    do {
        handle = ::open(path.c_str(), flags, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle >= 0 ? 0 : errno;
}

bool refuses_writing(int error) { return error == EACCES || error == EROFS || error == EPERM; }

int facts_of(Handle handle, FileFacts& facts) {
    struct stat status;
    if (::fstat(handle, &status) != 0) return errno;
    facts.regular = S_ISREG(status.st_mode);
    facts.size = facts.regular && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    facts.block = status.st_blksize > 0 ? static_cast<std::size_t>(status.st_blksize) : 0;
    return 0;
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
