/*
 * POSIX wrappers that the readers and writers call by descriptor: file type, offset, positioned
 * and plain reads, size, closing, an in-kernel copy and a scratch file. Each passes the system
 * call's outcome through, so a failure comes back as -1, false or nullopt, with errno left for the
 * caller.
 */
#include "common/descriptor_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/test_switches.h"

namespace hshield::io {

bool isRegularFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> position(int fd) {
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
  return pread(fd, buf, n, static_cast<off_t>(at));
}

std::int64_t readSome(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }

std::optional<std::uint64_t> sizeOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

void closeDescriptor(int fd) { close(fd); }

// The kernel copies straight between descriptors, the output at its own offset; *at moves only
// when bytes moved, so 0 (the end) or -1 leaves it for a retry or a fallback.
std::int64_t copyInSystem(int from, std::uint64_t* at, int to, std::size_t n) {
  loff_t pos = static_cast<loff_t>(*at);
  const ssize_t copied = copy_file_range(from, &pos, to, nullptr, n, 0);
  if (copied > 0) *at = static_cast<std::uint64_t>(pos);
  return copied;
}

// `where` names TMPDIR or /tmp even when memfd_create holds the file instead; -1 when both fail.
int openScratchFile(std::string& where) {
  const char* tmp = std::getenv("TMPDIR");
  where = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  int fd = -1;
  if (!unnamedFilesRefusedForTests())
    fd = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Where TMPDIR cannot hold an unnamed file, anonymous memory (swappable) holds it.
  if (fd < 0) fd = memfd_create("hshield-held", MFD_CLOEXEC);
  return fd;
}

}  // namespace hshield::io
