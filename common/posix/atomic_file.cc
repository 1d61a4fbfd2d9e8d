#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "common/test_switches.h"
#include "engine/random.h"

namespace hshield {
namespace {

// Hidden temporary files in flight, for the signal handler (which may only use plain memory).
std::array<char[PATH_MAX], kMaxPendingFiles> pendingPaths{};
std::array<std::atomic<bool>, kMaxPendingFiles> pendingUsed{};

int registerPending(const std::string& path) {
  for (std::size_t i = 0; i < kMaxPendingFiles; ++i) {
    bool expected = false;
    if (path.size() < PATH_MAX && pendingUsed[i].compare_exchange_strong(expected, true)) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void unregisterPending(const std::string& path) {
  for (std::size_t i = 0; i < kMaxPendingFiles; ++i) {
    if (pendingUsed[i] && path == pendingPaths[i]) pendingUsed[i] = false;
  }
}

std::string procFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string randomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<std::uint8_t, 10> r{};
  std::string out;
  // The name needs to be unlikely, not secret: the file is created with O_EXCL and a taken name
  // is tried again, so without random bytes one fixed name still works for one file at a time.
  if (!randomBytes(r).ok()) return "fallback";
  for (const auto b : r) out += kChars[b % 36];
  return out;
}

Error failed(const std::string& what) { return systemError(what, ErrorKind::kWrite); }

Error taken(const std::string& target) {
  return Error{target + ": already exists", ErrorKind::kExists};
}

}  // namespace

void removePendingFilesFromSignal() {
  for (std::size_t i = 0; i < kMaxPendingFiles; ++i) {
    if (pendingUsed[i]) unlink(pendingPaths[i]);
  }
}

AtomicFile::~AtomicFile() {
  if (committed_ || tempName_.empty()) return;
  (void)unlinkat(dir_.get(), tempName_.c_str(), 0);  // a destructor has no one to tell
  unregisterPending(dirPath_ + "/" + tempName_);
}

Result<std::optional<AtomicFile>> AtomicFile::createUnnamed(const std::string& dir) {
  Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd) return failed(dir);
  if (unnamedFilesRefusedForTests()) return std::optional<AtomicFile>();
  Fd file(openat(dirFd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!file) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed(dir);
    return std::optional<AtomicFile>();
  }
  // The unnamed file is named at the end through /proc; without /proc only a process with
  // CAP_DAC_READ_SEARCH could name it.
  if (faccessat(AT_FDCWD, procFdPath(file.get()).c_str(), F_OK, 0) != 0) {
    return std::optional<AtomicFile>();
  }
  return std::optional<AtomicFile>(AtomicFile(std::move(dirFd), std::move(file), dir, {}));
}

Result<AtomicFile> AtomicFile::create(const std::string& dir) {
  auto unnamed = createUnnamed(dir);
  if (!unnamed) return std::move(unnamed).takeError();
  if (*unnamed) return std::move(**unnamed);
  Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd) return failed(dir);

  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = ".hshield-" + randomSuffix() + ".part";
    // Registered before it exists, so that a signal between the two steps still removes it.
    // With every slot taken (-1) the file is still removed on failure, only not on a signal.
    const int slot = registerPending(dir + "/" + name);
    Fd named(openat(dirFd.get(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
    if (named) return AtomicFile(std::move(dirFd), std::move(named), dir, name);
    if (slot >= 0) pendingUsed[static_cast<std::size_t>(slot)] = false;
    if (errno != EEXIST) return failed(dir);
  }
  return Error{dir + ": could not create a temporary file", ErrorKind::kWrite};
}

Result<void> AtomicFile::sync(const std::string& name) const {
  if (fsync(file_.get()) != 0) return failed(name);
  return {};
}

std::uint64_t AtomicFile::size() const {
  struct stat st {};
  return fstat(file_.get(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

Result<void> AtomicFile::commit(const std::string& name, bool overwrite) {
  const std::string target = dirPath_ + "/" + name;
  if (fsync(file_.get()) != 0) return failed(target);
  if (!overwrite && faccessat(dir_.get(), name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    return taken(target);
  }

  std::string from = tempName_;
  if (tempName_.empty()) {
    // Give the unnamed file a name: the final one directly, or a temporary one to rename over
    // the existing file.
    const std::string procPath = procFdPath(file_.get());
    from = overwrite ? ".hshield-" + randomSuffix() + ".part" : name;
    // Before it exists, for signals; with every slot taken only a signal could leave it behind.
    if (overwrite) (void)registerPending(dirPath_ + "/" + from);
    int linked = linkat(AT_FDCWD, procPath.c_str(), dir_.get(), from.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) {
      // /proc went away since create(): the descriptor itself, for a process allowed to.
      linked = linkat(file_.get(), "", dir_.get(), from.c_str(), AT_EMPTY_PATH);
      if (linked != 0 && errno != EEXIST) {
        if (overwrite) unregisterPending(dirPath_ + "/" + from);
        return Error{target + ": the finished file cannot be named without /proc mounted",
                     ErrorKind::kWrite};
      }
    }
    if (linked != 0) {
      const int err = errno;
      if (overwrite) unregisterPending(dirPath_ + "/" + from);
      if (err == EEXIST) return taken(target);
      errno = err;
      return failed(target);
    }
    if (!overwrite) {
      committed_ = true;
      return {};
    }
    tempName_ = from;
  }

  if (overwrite) {
    if (renameat(dir_.get(), from.c_str(), dir_.get(), name.c_str()) != 0) return failed(target);
  } else {
    // link() refuses an existing name, unlike rename(): no window in which another file could
    // be replaced.
    if (linkat(dir_.get(), from.c_str(), dir_.get(), name.c_str(), 0) != 0) {
      if (errno == EEXIST) return taken(target);
      return failed(target);
    }
    // The file is in place under its name; a failure here leaves a second, hidden name only.
    (void)unlinkat(dir_.get(), from.c_str(), 0);
  }
  unregisterPending(dirPath_ + "/" + from);
  committed_ = true;
  return {};
}

Result<bool> AtomicFile::addLink(const std::string& name) {
  int linked = 0;
  if (tempName_.empty()) {
    linked = linkat(AT_FDCWD, procFdPath(file_.get()).c_str(), dir_.get(), name.c_str(),
                    AT_SYMLINK_FOLLOW);
    // /proc went away since create(): the descriptor itself, for a process allowed to.
    if (linked != 0 && errno == ENOENT) {
      linked = linkat(file_.get(), "", dir_.get(), name.c_str(), AT_EMPTY_PATH);
    }
  } else {
    linked = linkat(dir_.get(), tempName_.c_str(), dir_.get(), name.c_str(), 0);
  }
  if (linked == 0) return true;
  if (errno == EEXIST) return false;
  return failed(dirPath_ + "/" + name);
}

Result<Fd> AtomicFile::openForReading() const {
  Fd fd(tempName_.empty() ? open(procFdPath(file_.get()).c_str(), O_RDONLY | O_CLOEXEC)
                          : openat(dir_.get(), tempName_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return failed(dirPath_);
  return fd;
}

}  // namespace hshield
