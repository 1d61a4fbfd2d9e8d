#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/fd.h"
#include "engine/result.h"

namespace hshield {

// A new file in a folder, mode 0600, without a name while it is being written (O_TMPFILE, named
// at the end through /proc/self/fd). Where the file system refuses O_TMPFILE (FAT, NFS, old
// kernels) or /proc is not mounted, it has a hidden temporary name instead, removed on failure
// and, where the program installs the signal clean-up (signal_cleanup.h), on SIGINT, SIGTERM or
// SIGHUP (not on SIGKILL): createUnnamed() tells in advance, so that a caller can keep unverified
// contents out of such a file. commit() gives it its final name: never replacing an existing
// file unless asked to, and never leaving the folder, since the name is a plain base name
// resolved against the folder's descriptor. Failures are kWrite, and kExists for a name taken.
// Windows has no unnamed files: there it is always a hidden temporary (a "." name and the hidden
// attribute, shown when named), removed also on a console's Ctrl+C, Ctrl+Break or close.
class AtomicFile {
 public:
  static Result<AtomicFile> create(const std::string& dir);
  // Only the unnamed kind: nothing when the folder's file system cannot have it.
  static Result<std::optional<AtomicFile>> createUnnamed(const std::string& dir);
  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();

  int fd() const { return file_.get(); }
  // Flushes what was written to disk; `name` names the file in the message of a failure.
  Result<void> sync(const std::string& name) const;
  // What was written so far (0 when the system cannot tell).
  std::uint64_t size() const;
  // Flushes to disk (a full disk shows here at the latest), then links the file in as `name`.
  Result<void> commit(const std::string& name, bool overwrite);
  // Gives the file one more name, `name` in its folder, never replacing anything: false when the
  // name is taken. Unlike commit() the file stays this object's, so that another name can follow
  // and an unnamed file still vanishes with it. Flushing to disk is the caller's part.
  Result<bool> addLink(const std::string& name);
  // The file opened again, for reading only (this object's descriptor may only write).
  Result<Fd> openForReading() const;

 private:
  AtomicFile(Fd dir, Fd file, std::string dirPath, std::string tempName);
  Fd dir_;
  Fd file_;
  std::string dirPath_;
  std::string tempName_;  // empty with O_TMPFILE
  bool committed_ = false;
};

// How many hidden temporary files the signal clean-up can know of at once; beyond that a file is
// still removed on failure, only not on a signal.
inline constexpr std::size_t kMaxPendingFiles = 64;

// Removes the hidden temporary files still in flight; async-signal-safe, for a program's handler
// of terminating signals.
void removePendingFilesFromSignal();

}  // namespace hshield
