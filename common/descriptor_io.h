#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The few calls on a descriptor that the shared file code (the reader, the file state, the copies
// and held output) needs of the system; posix/descriptor_io.cc and windows/descriptor_io.cc make
// them. Failures leave errno set, for systemError().
namespace hshield::io {

// A regular file on disk (not a pipe, a console or a device).
bool isRegularFile(int fd);
// Where the descriptor stands now; nothing when it cannot tell (a pipe).
std::optional<std::uint64_t> position(int fd);
// Reads up to `n` bytes at `at` without moving the descriptor (as far as others can see): the
// count read, 0 at the end, or -1.
std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at);
// Reads up to `n` bytes where the descriptor stands: the count, 0 at the end, or -1.
std::int64_t readSome(int fd, void* buf, std::size_t n);
// The file's size now.
std::optional<std::uint64_t> sizeOf(int fd);
// Closes the descriptor.
void closeDescriptor(int fd);
// Copies up to `n` bytes of `from` at `*at` to where `to` stands without passing them through this
// process, moving `*at` on: the count, 0 at the end, or -1 (errno ENOSYS where the system has no
// such copy, EXDEV, EINVAL or EOPNOTSUPP where these two files cannot have it).
std::int64_t copyInSystem(int from, std::uint64_t* at, int to, std::size_t n);
// A file, read and written, for bytes held beyond memory, that goes with its last descriptor (the
// process's end included) and has no name anyone can open meanwhile where the system allows it.
// -1 on failure; `where` names its folder for messages either way.
int openScratchFile(std::string& where);

}  // namespace hshield::io
