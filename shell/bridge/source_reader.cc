/*
 * Reads a chosen file for a job by position, checking each read against the size it had when
 * chosen; a shorter or longer file fails, and the message is kept for failure(). read copies with
 * pread; lend passes mapped bytes of a regular file to `use`, else falls back to Reader's copy.
 * Both add to the shared progress count.
 */
#include "bridge/source_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/files.h"

namespace hshield::bridge {

namespace {
const char* const kShorter = ": the file got shorter while it was read";
const char* const kGrew = ": the file grew while it was read";
}  // namespace

SourceReader::SourceReader(int fd, std::string name, std::uint64_t size,
                           std::atomic<std::uint64_t>& done, const std::atomic<bool>& cancel)
    : fd_(fd), name_(std::move(name)), size_(size), done_(done), cancel_(cancel) {
  struct stat st {};
  // Only a regular file is mapped in lend; anything else is read and copied.
  regular_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::size_t> SourceReader::read(std::span<std::uint8_t> buf) {
  if (cancel_) return Error{"cancelled"};
  for (;;) {
    const ssize_t n = pread(fd_, buf.data(), buf.size(), static_cast<off_t>(offset_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(systemError(name_).message);
    const auto got = static_cast<std::uint64_t>(n);
    if (got == 0 && offset_ < size_) return fail(name_ + kShorter);
    // Bytes past the chosen size: with size_ 100 and offset_ 90, getting 11 bytes means the file
    // grew.
    if (got > size_ - offset_) return fail(name_ + kGrew);
    offset_ += got;
    done_ += got;
    return static_cast<std::size_t>(got);
  }
}

Result<std::size_t> SourceReader::lend(std::size_t max, const Use& use) {
  if (cancel_) return Error{"cancelled"};
  if (!regular_) return Reader::lend(max, use);
  struct stat st {};
  if (fstat(fd_, &st) != 0) return fail(systemError(name_).message);
  const auto now = static_cast<std::uint64_t>(st.st_size);
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, size_ - offset_));
  if (now < offset_ + n) return fail(name_ + kShorter);
  // At the end, growth shows only in st_size, since nothing is mapped or read.
  if (n == 0) {
    if (now > size_) return fail(name_ + kGrew);
    if (auto r = use({}); !r) return std::move(r).takeError();
    return std::size_t{0};
  }
  Result<void> used;
  switch (useMapped(fd_, offset_, n, use, used)) {
    case MappedUse::unmappable:
      return Reader::lend(max, use);  // a file system without mappings: read() and a copy
    case MappedUse::cutShort:
      return fail(name_ + kShorter);
    case MappedUse::used:
      break;
  }
  if (!used) return std::move(used).takeError();
  offset_ += n;
  done_ += n;
  return n;
}

}  // namespace hshield::bridge
