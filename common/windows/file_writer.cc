#include "common/file_writer.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/file_reader.h"
#include "common/windows/system.h"
#include "common/windows/wide.h"
#include "engine/container.h"

namespace hshield {
namespace {

constexpr std::size_t kCopyStep = 8u << 20;
constexpr std::size_t kHeldMemoryLimit = 4u << 20;
constexpr std::size_t kLargestWrite = 1u << 30;  // _write() counts in an unsigned int

}  // namespace

Result<void> FdWriter::write(ByteView data) {
  while (!data.empty()) {
    const int n = _write(fd_, data.data(),
                         static_cast<unsigned>(std::min<std::size_t>(data.size(), kLargestWrite)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(name_, ErrorKind::kWrite);
    }
    if (n == 0) {
      errno = ENOSPC;
      return systemError(name_, ErrorKind::kWrite);
    }
    data = data.subspan(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  // No flushing behind: Windows has no call that starts the writeback without waiting for it
  // (FlushFileBuffers waits), so it is left to the system until the sync before the naming.
  return {};
}

Result<void> copyContents(int from, int to, const std::string& name) {
  std::vector<std::uint8_t> buf(kCopyStep);
  for (std::uint64_t at = 0;;) {
    const std::int64_t n = windows::readAt(from, buf.data(), buf.size(), at);
    if (n < 0) return systemError(name, ErrorKind::kWrite);
    if (n == 0) return {};
    if (auto r = FdWriter(to, name).write(ByteView(buf.data(), static_cast<std::size_t>(n))); !r) {
      return r;
    }
    at += static_cast<std::uint64_t>(n);
  }
}

Result<void> HeldOutput::write(ByteView data) {
  if (!file_ && memory_.size() + data.size() <= kHeldMemoryLimit) {
    memory_.insert(memory_.end(), data.begin(), data.end());
    return {};
  }
  if (!file_) {
    // No unnamed files here: a hidden temporary that the system deletes when its one handle
    // closes, the process's end included, however it ends.
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    const std::string dir = length > 0 ? toUtf8(folder) : std::string(".");
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
      const std::wstring path = toWide(dir + "hshield-held-" + windows::randomSuffix() + ".tmp");
      const HANDLE h = CreateFileW(
          path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (h == INVALID_HANDLE_VALUE) {
        windows::setErrnoFromLastError();
        if (errno != EEXIST) break;
        continue;
      }
      file_ = Fd(windows::descriptorFor(h, 0));
    }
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
  if (_lseeki64(file_.get(), 0, SEEK_SET) != 0) {
    return systemError("temporary file", ErrorKind::kWrite);
  }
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
