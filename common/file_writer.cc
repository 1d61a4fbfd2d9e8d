// The writers' parts that read the same on every system: the copy through memory, and the output
// held until it is verified. posix/ and windows/ write to a descriptor (FdWriter::write).
#include "common/file_writer.h"

#include <cerrno>

#include "common/descriptor_io.h"
#include "engine/container.h"

namespace hshield {
namespace {

constexpr std::size_t kCopyStep = 8u << 20;
constexpr std::size_t kHeldMemoryLimit = 4u << 20;

// Copies `from` from `at` to its end into `out`, a piece at a time through a buffer that is wiped
// after (the bytes may be a decrypted file).
Result<void> copyByReading(int from, std::uint64_t at, const std::string& fromName, FdWriter& out) {
  SecureBytes buf(kChunkSize);
  for (;;) {
    const std::int64_t n = io::readAt(from, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError(fromName, ErrorKind::kWrite);
    if (n == 0) return {};
    if (auto r = out.write(ByteView(buf).first(static_cast<std::size_t>(n))); !r) return r;
    at += static_cast<std::uint64_t>(n);
  }
}

}  // namespace

Result<void> copyContents(int from, int to, const std::string& name) {
  std::uint64_t at = 0;
  for (;;) {
    const std::int64_t n = io::copyInSystem(from, &at, to, kCopyStep);
    if (n > 0) continue;
    if (n == 0) return {};
    if (errno == EINTR) continue;
    // Systems, file systems and kernels without it: an ordinary copy through memory.
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    return systemError(name, ErrorKind::kWrite);
  }
  FdWriter out(to, name);
  return copyByReading(from, at, name, out);
}

Result<void> HeldOutput::write(ByteView data) {
  if (!file_ && memory_.size() + data.size() <= kHeldMemoryLimit) {
    memory_.insert(memory_.end(), data.begin(), data.end());
    return {};
  }
  if (!file_) {
    std::string where;
    file_ = Fd(io::openScratchFile(where));
    if (!file_) return systemError(where, ErrorKind::kWrite);
    if (auto r = FdWriter(file_.get(), where).write(memory_); !r) return r;
    memory_.clear();
    memory_.shrink_to_fit();
  }
  return FdWriter(file_.get(), "temporary file").write(data);
}

Result<void> HeldOutput::copyTo(int fd, const std::string& name) {
  FdWriter out(fd, name);
  if (!file_) return out.write(memory_);
  return copyByReading(file_.get(), 0, "temporary file", out);
}

}  // namespace hshield
