/*
 * POSIX calls behind the bridge's file access: opening a source without blocking and checking that
 * it is a regular file, reading its first bytes, and creating a new file exclusively.
 */
#include "bridge/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hshield::bridge {

Fd openRegularFile(const std::string& path) {
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; O_NOCTTY keeps a terminal from
  // becoming the controlling terminal.
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return fd;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fd();
  // Blocking again for the reads to come.
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Fd();
  (void)posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint only
  return fd;
}

bool readStart(int fd, std::span<char> buf) {
  // A short read, such as on a file smaller than buf, counts as failure.
  return pread(fd, buf.data(), buf.size(), 0) == static_cast<ssize_t>(buf.size());
}

Fd createExclusive(const std::string& path) {
  // O_EXCL makes creation fail when the path exists, so nothing is replaced; 0600 leaves it to the
  // owner only.
  return Fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

}  // namespace hshield::bridge
