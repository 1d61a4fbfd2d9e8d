/*
 * FdReader reads a descriptor by offset when it is a regular file, tracking the offset in at_, and
 * otherwise from where it stands. read() copies into a buffer, while lend() hands a mapped range
 * to a callback and falls back to Reader::lend when there is no mapping. With a held file state,
 * every call checks that the file has neither grown nor shrunk past the held size, and reaching
 * the end checks it once more with changedSince. Each call first honours cancel_, and every byte
 * delivered goes through onRead_.
 */
#include "common/file_reader.h"

#include <algorithm>
#include <cerrno>

#include "common/descriptor_io.h"
#include "common/fd.h"
#include "common/mapped_file.h"

namespace hshield {

FdReader::FdReader(int fd, std::string name, std::function<void(std::size_t)> onRead)
    : fd_(fd), name_(std::move(name)), onRead_(std::move(onRead)) {
  regular_ = io::isRegularFile(fd_);
  // When the position cannot be told, value_or(0) starts reading at the beginning of the file.
  if (regular_) start_ = at_ = io::position(fd_).value_or(0);
}

Error FdReader::failed(std::string message) const {
  return Error{std::move(message), ErrorKind::kRead};
}

void FdReader::count(std::size_t n) const {
  if (onRead_ && n > 0) onRead_(n);
}

Result<void> FdReader::checkAtEnd() const {
  if (!held_) return {};
  if (auto changed = changedSince(fd_, *held_, name_)) return failed(*changed);
  return {};
}

Result<std::size_t> FdReader::read(std::span<std::uint8_t> buf) {
  if (cancel_ != nullptr && *cancel_) return Error{"cancelled", ErrorKind::kCancelled};
  for (;;) {
    const std::int64_t n = regular_ ? io::readAt(fd_, buf.data(), buf.size(), at_)
                                    : io::readSome(fd_, buf.data(), buf.size());
    // An interrupted call is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError(name_, ErrorKind::kRead);
    const auto got = static_cast<std::uint64_t>(n);
    if (held_) {
      // A read that reaches past the held size means the file grew since it was captured; zero
      // bytes before that size means it shrank.
      if (at_ + got > held_->size) return failed(name_ + kGrew);
      if (got == 0 && at_ < held_->size) return failed(name_ + kGotShorter);
      if (got == 0) {
        if (auto r = checkAtEnd(); !r) return std::move(r).takeError();
      }
    }
    at_ += got;
    count(static_cast<std::size_t>(got));
    return static_cast<std::size_t>(got);
  }
}

Result<std::size_t> FdReader::lend(std::size_t max, const Use& use) {
  if (cancel_ != nullptr && *cancel_) return Error{"cancelled", ErrorKind::kCancelled};
  if (!regular_) return Reader::lend(max, use);
  const auto now = io::sizeOf(fd_);
  if (!now) return systemError(name_, ErrorKind::kRead);
  // A held file is read up to the size it had, and must still have that much.
  const std::uint64_t size = held_ ? held_->size : *now;
  if (held_ && at_ > size) return failed(name_ + kGrew);
  // With a size of 100, at_ at 90 and max 64, n is 10 and reachesEnd is true; with max 10,
  // reachesEnd is false and the next lend gets n 0.
  const std::size_t n = size > at_ ? std::min<std::uint64_t>(max, size - at_) : 0;
  if (held_ && *now < at_ + n) return failed(name_ + kGotShorter);
  // Where this lend reaches the end, the whole file must still be as it was.
  const bool reachesEnd = n < max;
  if (n == 0) {
    if (auto r = checkAtEnd(); !r) return std::move(r).takeError();
    if (auto r = use({}); !r) return std::move(r).takeError();
    return std::size_t{0};
  }
  Result<void> used;
  switch (useMapped(fd_, at_, n, use, used)) {
    case MappedUse::unmappable:
      return Reader::lend(max, use);  // no mapping here: read() and a copy
    case MappedUse::cutShort:
      return failed(name_ + ": the file was cut short while it was being read");
    case MappedUse::used:
      break;
  }
  if (!used) return std::move(used).takeError();
  if (reachesEnd) {
    if (auto r = checkAtEnd(); !r) return std::move(r).takeError();
  }
  // at_ moves only after the callback succeeded, so a failed use leaves the position unchanged.
  at_ += n;
  count(n);
  return n;
}

}  // namespace hshield
