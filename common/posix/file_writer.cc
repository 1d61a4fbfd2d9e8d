#include "common/file_writer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/file_reader.h"
#include "common/test_switches.h"
#include "engine/container.h"

namespace hshield {
namespace {

constexpr std::uint64_t kFlushStep = 8u << 20;
constexpr std::size_t kCopyStep = 8u << 20;
constexpr std::size_t kHeldMemoryLimit = 4u << 20;

}  // namespace

Result<void> FdWriter::write(ByteView data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(name_, ErrorKind::kWrite);
    }
    data = data.subspan(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  if (flushBehind_ && written_ - flushed_ >= kFlushStep) {
    // Only starts the writeback; errors surface at the fsync() before the file is named.
    (void)sync_file_range(fd_, static_cast<off_t>(flushed_),
                          static_cast<off_t>(written_ - flushed_), SYNC_FILE_RANGE_WRITE);
    flushed_ = written_;
  }
  return {};
}

Result<void> copyContents(int from, int to, const std::string& name) {
  loff_t at = 0;
  bool inKernel = true;
  std::vector<std::uint8_t> buf;
  for (;;) {
    ssize_t n = -1;
    if (inKernel) {
      n = copy_file_range(from, &at, to, nullptr, kCopyStep, 0);
      // File systems and kernels without it: an ordinary copy through memory.
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        inKernel = false;
        continue;
      }
    } else {
      if (buf.empty()) buf.resize(kCopyStep);
      n = pread(from, buf.data(), buf.size(), at);
      if (n > 0) {
        if (auto r = FdWriter(to, name).write(ByteView(buf.data(), static_cast<std::size_t>(n)));
            !r) {
          return std::move(r).takeError();
        }
        at += n;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError(name, ErrorKind::kWrite);
    if (n == 0) return {};
  }
}

Result<void> HeldOutput::write(ByteView data) {
  if (!file_ && memory_.size() + data.size() <= kHeldMemoryLimit) {
    memory_.insert(memory_.end(), data.begin(), data.end());
    return {};
  }
  if (!file_) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (!unnamedFilesRefusedForTests())
      file_ = Fd(open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // Where TMPDIR cannot hold an unnamed file, anonymous memory (swappable) holds it.
    if (!file_) file_ = Fd(memfd_create("hshield-held", MFD_CLOEXEC));
    if (!file_) return systemError(dir, ErrorKind::kWrite);
    if (auto r = FdWriter(file_.get(), dir).write(memory_); !r) return r;
    memory_.clear();
    memory_.shrink_to_fit();
  }
  return FdWriter(file_.get(), "temporary file").write(data);
}

Result<void> HeldOutput::copyTo(int fd, const std::string& name) {
  FdWriter out(fd, name);
  if (!file_) return out.write(memory_);
  if (lseek(file_.get(), 0, SEEK_SET) != 0) return systemError("temporary file", ErrorKind::kWrite);
  SecureBytes buf(kChunkSize);
  FdReader in(file_.get(), "temporary file");
  for (;;) {
    auto n = in.read(buf);
    if (!n) return Error{n.error(), ErrorKind::kWrite};
    if (*n == 0) return {};
    if (auto r = out.write(ByteView(buf).first(*n)); !r) return r;
  }
}

}  // namespace hshield
