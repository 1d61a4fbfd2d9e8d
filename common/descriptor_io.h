#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The few calls on a descriptor that the shared file code (the reader, the file state) needs of
// the system; posix/descriptor_io.cc and windows/descriptor_io.cc make them. Failures leave errno
// set, for systemError().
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

}  // namespace hshield::io
