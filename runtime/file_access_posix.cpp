#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file_access.h"

namespace rt::file_access {

namespace {

constexpr int read_write = O_RDWR | O_CLOEXEC;
constexpr int create_new = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;

bool may_not_write(int error) { return error == EACCES || error == EROFS || error == EPERM; }

// Opens what is there for reading and writing, or, when it may not be
// written, for reading only. ENOENT when there is nothing.
int open_existing(const std::string& path, Handle& handle) {
    handle = ::open(path.c_str(), read_write);
    if (handle >= 0) return 0;
    const int error = errno;
    if (!may_not_write(error)) return error;
    handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return handle >= 0 ? 0 : errno;
}

}  // namespace

int open_or_create(const std::string& path, bool expect_new, Handle& handle, bool& created) {
    created = false;
    // A file that comes or goes between two attempts sends us round again;
    // after a few rounds one call settles it, not knowing which it did.
    for (int round = 0; round < 3; ++round) {
        if (expect_new || round > 0) {
            handle = ::open(path.c_str(), create_new, 0666);
            if (handle >= 0) {
                created = true;
                return 0;
            }
            if (errno != EEXIST) break;
        }
        const int error = open_existing(path, handle);
        if (error != ENOENT) return error;
    }
    // No O_TRUNC: an existing file is emptied only by its first write.
    handle = ::open(path.c_str(), read_write | O_CREAT, 0666);
    if (handle >= 0) return 0;
    const int error = errno;
    if (!may_not_write(error)) return error;
    // A missing file in a folder that may not be written: the reason is the
    // refused creation, not the missing file.
    const int read_only_error = open_existing(path, handle);
    return read_only_error == ENOENT ? error : read_only_error;
}

int facts_of(Handle handle, FileFacts& facts) {
    struct stat status;
    if (::fstat(handle, &status) != 0) return errno;
    facts.regular = S_ISREG(status.st_mode);
    facts.size = facts.regular && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    facts.block = status.st_blksize > 0 ? static_cast<std::size_t>(status.st_blksize) : 0;
    return 0;
}

int read_some(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
    for (;;) {
        const ssize_t n = ::read(handle, buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int write_all(Handle handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(handle, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that takes nothing would loop for ever; say why instead.
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int make_empty(Handle handle) {
    if (::ftruncate(handle, 0) != 0) return errno;
    if (::lseek(handle, 0, SEEK_SET) != 0) return errno;
    return 0;
}

int close(Handle handle) { return ::close(handle) == 0 ? 0 : errno; }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace rt::file_access
