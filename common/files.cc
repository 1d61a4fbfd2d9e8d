#include "common/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/random.h"

namespace hshield {
namespace {

constexpr std::uint64_t kFlushStep = 8u << 20;
constexpr std::size_t kCopyStep = 8u << 20;

// Named temporary files in flight, for the signal handler (which may only use plain memory).
constexpr std::size_t kMaxPending = kMaxPendingFiles;
std::array<char[PATH_MAX], kMaxPending> pendingPaths{};
std::array<std::atomic<bool>, kMaxPending> pendingUsed{};

int registerPending(const std::string& path) {
  for (std::size_t i = 0; i < kMaxPending; ++i) {
    bool expected = false;
    if (path.size() < PATH_MAX && pendingUsed[i].compare_exchange_strong(expected, true)) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void unregisterPending(const std::string& path) {
  for (std::size_t i = 0; i < kMaxPending; ++i) {
    if (pendingUsed[i] && path == pendingPaths[i]) pendingUsed[i] = false;
  }
}

// The mapping a thread's lend() is using, and where to go back to when it faults.
struct MappingGuard {
  sigjmp_buf back;
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
};
thread_local MappingGuard* activeGuard = nullptr;
struct sigaction previousBusAction {};

extern "C" void onBusError(int sig, siginfo_t* info, void* context) {
  MappingGuard* guard = activeGuard;
  const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
  if (guard != nullptr && at >= guard->begin && at < guard->end) siglongjmp(guard->back, 1);
  // Not a fault in a mapping being lent: what would have happened without this handler.
  if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
    previousBusAction.sa_sigaction(sig, info, context);
  } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(sig);
  } else {
    // A fault returns to the access, which now ends the process; a sent signal is raised again
    // and arrives once this handler returns.
    signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) raise(SIGBUS);
  }
}

void installBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onBusError;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &previousBusAction);
  });
}

// Runs `use` over `view`, which lies in the mapping [begin, begin + length): true when a page of it
// faulted, which ends the call early. Nothing `use` left on its stack is unwound then; the lend()
// callers run only the cipher and plain copies over the view.
bool faultedWhileUsing(const std::uint8_t* begin, std::size_t length, ByteView view,
                       const Reader::Use& use, Result<void>& used) {
  MappingGuard guard;
  guard.begin = begin;
  guard.end = begin + length;
  if (sigsetjmp(guard.back, 1) != 0) {
    activeGuard = nullptr;
    return true;
  }
  activeGuard = &guard;
  used = use(view);
  activeGuard = nullptr;
  return false;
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

}  // namespace

bool unnamedFilesRefusedForTests() {
#if defined(HS_AUTOMATION)
  const char* v = std::getenv("HSHIELD_TEST_NO_TMPFILE");
  return v != nullptr && std::string_view(v) == "1";
#else
  return false;
#endif
}

bool testSwitchesBuiltIn() {
#if defined(HS_AUTOMATION)
  return true;
#else
  return false;
#endif
}

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Error systemError(const std::string& what) { return Error{what + ": " + std::strerror(errno)}; }

std::optional<FileState> FileState::capture(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FileState{static_cast<std::uint64_t>(st.st_size), st.st_mtim, st.st_ctim};
}

bool FileState::operator==(const FileState& o) const {
  return size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec;
}

namespace {
const char* const kGotShorter = ": the file got shorter while it was read";
const char* const kGrew = ": the file grew while it was read";
}  // namespace

std::optional<std::string> changedSince(int fd, const FileState& before, const std::string& name) {
  const auto now = FileState::capture(fd);
  if (!now) return systemError(name).message;
  if (now->size < before.size) return name + kGotShorter;
  if (now->size > before.size) return name + kGrew;
  if (!(*now == before)) return name + ": the file was rewritten while it was read";
  return std::nullopt;
}

Result<std::size_t> FdReader::read(std::span<std::uint8_t> buf) {
  for (;;) {
    const ssize_t n = ::read(fd_, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError(name_);
    if (held_) {
      const off_t at = lseek(fd_, 0, SEEK_CUR);
      if (at < 0) return systemError(name_);
      const auto pos = static_cast<std::uint64_t>(at);
      if (pos > held_->size) return Error{name_ + kGrew};
      if (n == 0 && pos < held_->size) return Error{name_ + kGotShorter};
      if (n == 0) {
        if (auto changed = changedSince(fd_, *held_, name_)) return Error{*changed};
      }
    }
    if (onRead_ && n > 0) onRead_(static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
  }
}

void FdReader::lendRegularFile() {
  struct stat st {};
  lendMapped_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

MappedUse useMapped(int fd, std::uint64_t at, std::size_t n, const Reader::Use& use,
                    Result<void>& used) {
  installBusHandler();
  // Mappings start on a page; the pages are mapped in one go rather than fault by fault.
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t start = at - at % page;
  const std::size_t length = static_cast<std::size_t>(at - start) + n;
  void* mapped =
      mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (mapped == MAP_FAILED) return MappedUse::unmappable;
  const auto* begin = static_cast<const std::uint8_t*>(mapped);
  const bool faulted =
      faultedWhileUsing(begin, length, ByteView(begin + (at - start), n), use, used);
  munmap(mapped, length);
  return faulted ? MappedUse::cutShort : MappedUse::used;
}

Result<std::size_t> FdReader::lend(std::size_t max, const Use& use) {
  if (!lendMapped_) return Reader::lend(max, use);
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  struct stat st {};
  if (at < 0 || fstat(fd_, &st) != 0) return systemError(name_);
  const auto pos = static_cast<std::uint64_t>(at);
  const auto now = static_cast<std::uint64_t>(st.st_size);
  // A held file is read up to the size it had, and must still have that much.
  const std::uint64_t size = held_ ? held_->size : now;
  if (held_ && pos > size) return Error{name_ + kGrew};
  const std::size_t n = size > pos ? std::min<std::uint64_t>(max, size - pos) : 0;
  if (held_ && now < pos + n) return Error{name_ + kGotShorter};
  // Where this lend reaches the end, the whole file must still be as it was.
  const auto checkAtEnd = [&]() -> Result<void> {
    if (held_ && n < max) {
      if (auto changed = changedSince(fd_, *held_, name_)) return Error{*changed};
    }
    return {};
  };
  if (n == 0) {
    if (auto r = checkAtEnd(); !r) return std::move(r).takeError();
    if (auto r = use({}); !r) return std::move(r).takeError();
    return std::size_t{0};
  }
  Result<void> used;
  switch (useMapped(fd_, static_cast<std::uint64_t>(at), n, use, used)) {
    case MappedUse::unmappable:
      return Reader::lend(max, use);  // a file system without mappings
    case MappedUse::cutShort:
      return Error{name_ + ": the file was cut short while it was being read"};
    case MappedUse::used:
      break;
  }
  if (!used) return std::move(used).takeError();
  if (auto r = checkAtEnd(); !r) return std::move(r).takeError();
  if (lseek(fd_, at + static_cast<off_t>(n), SEEK_SET) < 0) return systemError(name_);
  if (onRead_) onRead_(n);
  return n;
}

Error TwoPassReader::changed() const {
  return Error{name_ + ": the file changed after it was checked, so it was not decrypted"};
}

void TwoPassReader::startSecondPass() {
  second_ = true;
  index_ = 0;
  pieceSize_ = 0;
  served_ = 0;
  ended_ = false;
}

Result<void> TwoPassReader::nextPiece() {
  if (piece_.empty()) piece_.resize(kPieceSize);
  // Always a whole piece from the source (fewer bytes only at its end), into memory no one else
  // can change, so that what is hashed is what is handed on.
  Result<std::size_t> got = std::size_t{0};
  if (inner_.canLend()) {
    got = inner_.lend(kPieceSize, [&](ByteView view) -> Result<void> {
      std::copy(view.begin(), view.end(), piece_.begin());
      return {};
    });
  } else {
    got = readFull(inner_, piece_);
  }
  if (!got) return std::move(got).takeError();
  pieceSize_ = *got;
  served_ = 0;
  ended_ = pieceSize_ < kPieceSize;
  if (pieceSize_ == 0) {
    if (second_ && index_ != digests_.size()) return changed();
    return {};
  }
  std::array<std::uint8_t, 32> digest{};
  if (EVP_Digest(piece_.data(), pieceSize_, digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    return Error{name_ + ": could not hash what was read"};
  }
  if (!second_) {
    digests_.push_back(digest);
    sizes_.push_back(pieceSize_);
  } else if (index_ >= digests_.size() || sizes_[index_] != pieceSize_ ||
             digests_[index_] != digest) {
    pieceSize_ = 0;
    ended_ = true;
    return changed();
  }
  ++index_;
  return {};
}

Result<std::size_t> TwoPassReader::read(std::span<std::uint8_t> buf) {
  if (served_ == pieceSize_) {
    if (ended_) return std::size_t{0};
    if (auto r = nextPiece(); !r) return std::move(r).takeError();
  }
  const std::size_t n = std::min(buf.size(), pieceSize_ - served_);
  std::copy_n(piece_.begin() + static_cast<long>(served_), n, buf.begin());
  served_ += n;
  return n;
}

Result<void> FdWriter::write(ByteView data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(name_);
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

AtomicFile::AtomicFile(Fd dir, Fd file, std::string dirPath, std::string tempName)
    : dir_(std::move(dir)),
      file_(std::move(file)),
      dirPath_(std::move(dirPath)),
      tempName_(std::move(tempName)) {}

AtomicFile::AtomicFile(AtomicFile&& o) noexcept
    : dir_(std::move(o.dir_)),
      file_(std::move(o.file_)),
      dirPath_(std::move(o.dirPath_)),
      tempName_(std::move(o.tempName_)),
      committed_(o.committed_) {
  o.committed_ = true;  // the moved-from object owns nothing to clean up
}

AtomicFile::~AtomicFile() {
  if (committed_ || tempName_.empty()) return;
  (void)unlinkat(dir_.get(), tempName_.c_str(), 0);  // a destructor has no one to tell
  unregisterPending(dirPath_ + "/" + tempName_);
}

Result<std::optional<AtomicFile>> AtomicFile::createUnnamed(const std::string& dir) {
  Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd) return systemError(dir);
  if (unnamedFilesRefusedForTests()) return std::optional<AtomicFile>();
  Fd file(openat(dirFd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!file) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return systemError(dir);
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
  if (!dirFd) return systemError(dir);

  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = ".hshield-" + randomSuffix() + ".part";
    // Registered before it exists, so that a signal between the two steps still removes it.
    // With every slot taken (-1) the file is still removed on failure, only not on a signal.
    const int slot = registerPending(dir + "/" + name);
    Fd named(openat(dirFd.get(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
    if (named) return AtomicFile(std::move(dirFd), std::move(named), dir, name);
    if (slot >= 0) pendingUsed[static_cast<std::size_t>(slot)] = false;
    if (errno != EEXIST) return systemError(dir);
  }
  return Error{dir + ": could not create a temporary file"};
}

Result<void> AtomicFile::commit(const std::string& name, bool overwrite) {
  const std::string target = dirPath_ + "/" + name;
  if (fsync(file_.get()) != 0) return systemError(target);
  if (!overwrite && faccessat(dir_.get(), name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    return Error{target + ": already exists (use --force to replace it)"};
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
        return Error{target + ": the finished file cannot be named without /proc mounted"};
      }
    }
    if (linked != 0) {
      const int err = errno;
      if (overwrite) unregisterPending(dirPath_ + "/" + from);
      if (err == EEXIST) return Error{target + ": already exists (use --force to replace it)"};
      errno = err;
      return systemError(target);
    }
    if (!overwrite) {
      committed_ = true;
      return {};
    }
    tempName_ = from;
  }

  if (overwrite) {
    if (renameat(dir_.get(), from.c_str(), dir_.get(), name.c_str()) != 0) {
      return systemError(target);
    }
  } else {
    // link() refuses an existing name, unlike rename(): no window in which another file could
    // be replaced.
    if (linkat(dir_.get(), from.c_str(), dir_.get(), name.c_str(), 0) != 0) {
      if (errno == EEXIST) return Error{target + ": already exists (use --force to replace it)"};
      return systemError(target);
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
  return systemError(dirPath_ + "/" + name);
}

Result<Fd> AtomicFile::openForReading() const {
  Fd fd(tempName_.empty() ? open(procFdPath(file_.get()).c_str(), O_RDONLY | O_CLOEXEC)
                          : openat(dir_.get(), tempName_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return systemError(dirPath_);
  return fd;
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
    if (n < 0) return systemError(name);
    if (n == 0) return {};
  }
}

void removePendingFilesFromSignal() {
  for (std::size_t i = 0; i < kMaxPending; ++i) {
    if (pendingUsed[i]) unlink(pendingPaths[i]);
  }
}

std::optional<FileId> fileId(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> fileId(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

bool sameFile(int fdA, const std::string& pathB) {
  struct stat a {};
  struct stat b {};
  return fstat(fdA, &a) == 0 && stat(pathB.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

Split splitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool sameFileByPath(const std::string& a, const std::string& b) {
  Fd fd(open(a.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && sameFile(fd.get(), b);
}

}  // namespace hshield
