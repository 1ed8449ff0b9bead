// The few operations on an open file that the unit table needs, on the
// platform's own file handles: open-or-create in one call, size, read,
// write, empty, close. Each returns 0 on success or the platform's error
// number, which error_text turns into words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt::file_access {

using Handle = int;

// Opens `path` for reading and writing, creating it empty when it is
// missing; an existing file keeps its content. A file that may not be
// written is opened for reading only, so that an input need not be
// writable; `write_refused` is then the reason writing was refused, 0
// otherwise; such a handle does not wait at opening (see
// ready_read_only_handle). `created` tells whether this call made the file. The first
// attempt is the one `expect_new` names (create, or open what is there),
// so that a run of new files or a run of existing ones takes one call each.
int open_or_create(const std::string& path, bool expect_new, Handle& handle, bool& created, int& write_refused);

// Puts the position at the start of the file.
int seek_to_start(Handle handle);

// What the platform tells of an open file.
struct FileFacts {
    std::uint64_t size = 0;   // of a regular file; 0 for any other
    bool regular = false;     // a regular file, whose size is what a read delivers
    bool pipe = false;        // a named pipe, or a pipe reached by a name such as /dev/stdin
    std::size_t block = 0;    // the preferred size of a write
};
int facts_of(Handle handle, FileFacts& facts);

// open_or_create opens a pipe for reading and writing, which makes the
// program a writer of the pipe it reads (a read never meets the end) and a
// reader of the pipe it writes (a write needs nobody at the other end).
// Before its first use, a pipe is therefore opened again, at `path`, for the
// one direction it is used in, and `handle` is replaced. Nothing already in
// the pipe is lost, and nobody at the other end sees the pipe close on the
// way.
//
// For reading: waits until a writer has written or has come and gone, then
// reads block until the last writer closes its end. For writing: waits
// until there is a reader, as the shell's redirection does; a write after
// the last reader has gone fails (EPIPE).
int reopen_pipe_for_reading(const std::string& path, Handle& handle);
int reopen_pipe_for_writing(const std::string& path, Handle& handle);

// A file that may not be written is opened for reading only without waiting:
// a pipe would otherwise wait there for a writer, and for ever when the
// program means to write it (the write fails at once, with the reason
// writing was refused). Before the first read of a handle so opened that is
// no regular file, this makes its reads wait as any other's; a pipe first
// waits until a writer has written or has come and gone.
int ready_read_only_handle(Handle handle, bool pipe);

// Reads at most `capacity` bytes at the current position; `got` is 0 at
// the end of the file.
int read_some(Handle handle, char* buffer, std::size_t capacity, std::size_t& got);

// Writes at most `size` bytes of `data` at the current position; `put` is
// how many it took.
int write_some(Handle handle, const char* data, std::size_t size, std::size_t& put);

// Writes all of `data` at the current position.
int write_all(Handle handle, const char* data, std::size_t size);

// Cuts the file to nothing and puts the position at its start.
int make_empty(Handle handle);

int close(Handle handle);

// The platform's words for an error number.
std::string error_text(int error);

// The openings open_or_create is made of, one platform call each.
enum class OpenMode {
    create_new,    // create the file; EEXIST when it is there
    read_write,    // open what is there; ENOENT when nothing is
    read_only,     // the same, for reading only, not waiting for a pipe's writer
    open_or_make,  // open what is there or create it, not telling which
};
int open_as(const std::string& path, OpenMode mode, Handle& handle);

// True for the error numbers of a file or folder that may not be written.
bool refuses_writing(int error);

}  // namespace rt::file_access
