#include "common/atomic_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "common/file_state.h"
#include "common/windows/system.h"
#include "common/windows/wide.h"

// Windows has no unnamed files: every AtomicFile is a hidden temporary ("." name and the hidden
// attribute) in its folder, created exclusively, removed on failure, in the destructor and on a
// console's Ctrl+C, Ctrl+Break or close (signal_cleanup.cc), and renamed at the end. Its handles
// share delete, so that it can be renamed or removed while open; others may read it, not write it.
namespace hshield {
namespace {

// Hidden temporary files in flight. The console's handler runs on a thread of its own, so a
// mutex guards the list (there is no signal context to keep to plain memory).
std::mutex pendingMutex;
std::vector<std::wstring>& pendingPaths() {
  static auto* paths =
      new std::vector<std::wstring>();  // never destroyed: the handler may run late
  return *paths;
}

void registerPending(const std::wstring& path) {
  const std::lock_guard lock(pendingMutex);
  pendingPaths().push_back(path);
}

void unregisterPending(const std::wstring& path) {
  const std::lock_guard lock(pendingMutex);
  auto& paths = pendingPaths();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

Error failed(const std::string& what) { return systemError(what, ErrorKind::kWrite); }

Error failedWith(const std::string& what, DWORD error) {
  SetLastError(error);
  windows::setErrnoFromLastError();
  return failed(what);
}

Error taken(const std::string& target) {
  return Error{target + ": already exists", ErrorKind::kExists};
}

// The folder must exist: the same failure as opening it on POSIX.
Result<void> checkFolder(const std::string& dir) {
  const std::wstring wide = toWide(dir);
  if (wide.empty()) {
    if (errno != EILSEQ) errno = ENOENT;
    return failed(dir);
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failedWith(dir, GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return failed(dir);
  }
  return {};
}

// Hidden while it is a temporary; a final name shows the file, so it is shown first (the
// attribute belongs to the file, not to one of its names).
bool setHidden(int fd, bool hidden) {
  FILE_BASIC_INFO basic{};  // times left at 0: unchanged
  basic.FileAttributes = hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(windows::handleOf(fd), FileBasicInfo, &basic, sizeof basic);
}

}  // namespace

void removePendingFilesFromSignal() {
  const std::lock_guard lock(pendingMutex);
  // A file still open is removed when the process's handles close, at its end.
  for (const auto& path : pendingPaths()) DeleteFileW(path.c_str());
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  file_ = Fd();  // closed first, so that the name goes at once
  const std::wstring path = toWide(dirPath_ + "/" + tempName_);
  (void)DeleteFileW(path.c_str());  // a destructor has no one to tell
  unregisterPending(path);
}

Result<std::optional<AtomicFile>> AtomicFile::createUnnamed(const std::string& dir) {
  if (auto r = checkFolder(dir); !r) return std::move(r).takeError();
  return std::optional<AtomicFile>();
}

Result<AtomicFile> AtomicFile::create(const std::string& dir) {
  if (auto r = checkFolder(dir); !r) return std::move(r).takeError();
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = ".hshield-" + windows::randomSuffix() + ".part";
    const std::wstring path = toWide(dir + "/" + name);
    // Registered before it exists, so that a console event between the two steps removes it.
    registerPending(path);
    // Shared for writing too: once named (or given a second name by a save), the file is the
    // user's, and another program must be able to edit it while this one still holds it, as on
    // POSIX.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      Fd file(windows::descriptorFor(h, 0));
      if (!file) {
        const int error = errno;
        DeleteFileW(path.c_str());
        unregisterPending(path);
        errno = error;
        return failed(dir);
      }
      return AtomicFile(Fd(), std::move(file), dir, name);
    }
    const DWORD error = GetLastError();
    unregisterPending(path);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return failedWith(dir, error);
  }
  return Error{dir + ": could not create a temporary file", ErrorKind::kWrite};
}

Result<void> AtomicFile::sync(const std::string& name) const {
  if (!FlushFileBuffers(windows::handleOf(file_.get()))) return failedWith(name, GetLastError());
  return {};
}

std::uint64_t AtomicFile::size() const { return windows::sizeOf(file_.get()).value_or(0); }

Result<void> AtomicFile::commit(const std::string& name, bool overwrite) {
  const std::string target = dirPath_ + "/" + name;
  if (auto r = sync(target); !r) return r;
  if (!overwrite && exists(target)) return taken(target);
  const std::wstring from = toWide(dirPath_ + "/" + tempName_);
  const std::wstring to = toWide(target);
  if (to.empty()) return failed(target);
  if (!setHidden(file_.get(), false)) return failedWith(target, GetLastError());
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a taken name: no moment in which another
  // file could be replaced.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(from.c_str(), to.c_str(), flags)) {
    const DWORD error = GetLastError();
    (void)setHidden(file_.get(), true);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return taken(target);
    return failedWith(target, error);
  }
  unregisterPending(from);
  committed_ = true;
  return {};
}

Result<bool> AtomicFile::addLink(const std::string& name) {
  const std::string target = dirPath_ + "/" + name;
  const std::wstring to = toWide(target);
  const std::wstring from = toWide(dirPath_ + "/" + tempName_);
  if (to.empty()) return failed(target);
  if (!CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    return failedWith(target, error);
  }
  // The file now has a name of its own to be seen under.
  (void)setHidden(file_.get(), false);
  return true;
}

Result<Fd> AtomicFile::openForReading() const {
  const std::wstring path = toWide(dirPath_ + "/" + tempName_);
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failedWith(dirPath_, GetLastError());
  Fd fd(windows::descriptorFor(h, _O_RDONLY));
  if (!fd) return failed(dirPath_);
  return fd;
}

}  // namespace hshield
