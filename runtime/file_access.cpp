#include "runtime/file_access.h"

#include <cerrno>

namespace rt::file_access {
namespace {

// Opens what is there for reading and writing, or, when it may not be
// written, for reading only, with the reason in `write_refused`. ENOENT
// when there is nothing.
int open_existing(const std::string& path, Handle& handle, int& write_refused) {
    const int error = open_as(path, OpenMode::read_write, handle);
    if (error == 0 || !refuses_writing(error)) return error;
    const int read_only_error = open_as(path, OpenMode::read_only, handle);
    if (read_only_error == 0) write_refused = error;
    return read_only_error;
}

}  // namespace

int open_or_create(const std::string& path, bool expect_new, Handle& handle, bool& created, int& write_refused) {
    created = false;
    write_refused = 0;
    // A file that comes or goes between two attempts sends us round again;
    // after a few rounds one call settles it, not knowing which it did.
    for (int round = 0; round < 3; ++round) {
        if (expect_new || round > 0) {
            const int error = open_as(path, OpenMode::create_new, handle);
            if (error == 0) {
                created = true;
                return 0;
            }
            if (error != EEXIST) break;
        }
        const int error = open_existing(path, handle, write_refused);
        if (error != ENOENT) return error;
    }
    // Never truncating: an existing file is emptied only by its first write.
    const int error = open_as(path, OpenMode::open_or_make, handle);
    if (error == 0 || !refuses_writing(error)) return error;
    // A missing file in a folder that may not be written: the reason is the
    // refused creation, not the missing file.
    const int read_only_error = open_existing(path, handle, write_refused);
    return read_only_error == ENOENT ? error : read_only_error;
}

int write_all(Handle handle, const char* data, std::size_t size) {
    while (size > 0) {
        std::size_t put = 0;
        if (const int error = write_some(handle, data, size, put); error != 0) return error;
        // A write that takes nothing would loop for ever; say why instead.
        if (put == 0) return ENOSPC;
        data += put;
        size -= put;
    }
    return 0;
}

}  // namespace rt::file_access
