#pragma once

#include <string>

#include "engine/result.h"

namespace hshield {

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Describes the system's last error (errno) with the path it concerns.
Error systemError(const std::string& what, ErrorKind kind = ErrorKind::kRefused);

}  // namespace hshield
