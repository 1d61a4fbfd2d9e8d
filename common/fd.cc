/*
 * Fd closes the descriptor it owns once, when it is replaced or destroyed; systemError turns errno
 * into a message naming the path.
 */
#include "common/fd.h"

#include <cerrno>
#include <cstring>

#include "common/descriptor_io.h"

namespace hshield {

Fd& Fd::operator=(Fd&& o) noexcept {
  // Without this check, a self-move would close the descriptor it keeps.
  if (this != &o) {
    if (fd_ >= 0) io::closeDescriptor(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) io::closeDescriptor(fd_);
}

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Error systemError(const std::string& what, ErrorKind kind) {
  return Error{what + ": " + std::strerror(errno), kind};
}

}  // namespace hshield
