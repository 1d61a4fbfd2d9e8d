#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/files.h"

// The files a window's page may name: each under an opaque handle of 32 lowercase hex digits from
// the system's secure random source, never a path. FILE handles hold a source the user gave,
// open; RESULT handles a finished job's file, unnamed until it is saved.
namespace hshield::bridge {

// FILE handles, each an open descriptor.
inline constexpr std::size_t kMaxFileHandles = 64;
// RESULT handles held, counting the running jobs that may each add one.
inline constexpr std::size_t kMaxResultHandles = 16;

// A file the user chose, dropped or gave on the command line, held open as it was then.
struct SourceFile {
  Fd fd;
  std::string name;        // its base name as UTF-8 (U+FFFD for each ill-formed part)
  std::string type;        // by its extension; "" when unknown
  FileState state;         // as it was chosen
  bool container = false;  // starts with the container's signature
};

// The regular file at `path`, opened without waiting (a FIFO could hold the window up); nothing
// when it is not one we can read, or not of `size` when that is given.
std::optional<SourceFile> openSource(const std::string& path,
                                     std::optional<std::uint64_t> size = std::nullopt);

// A finished job's file, not named until the page saves it.
struct ResultFile {
  AtomicFile file;
  std::string name;  // as the engine gives it: a container's stored name is reduced only on save
  std::string type;
  std::uint64_t size = 0;
  // Taken when it was first saved: a later save makes a copy of its own, of the file as it was.
  std::optional<FileState> saved;
};

class Handles {
 public:
  bool filesFull() const { return files_.size() >= kMaxFileHandles; }
  std::size_t results() const { return results_.size(); }

  // The new handles; nothing when the random source failed (the file is then dropped).
  std::optional<std::string> addFile(SourceFile file);
  std::optional<std::string> addResult(std::unique_ptr<ResultFile> result);

  // Null for a handle this window does not hold, or of the other kind. A source is shared with
  // the jobs reading it, so that releasing it while they run closes nothing under them.
  std::shared_ptr<const SourceFile> file(const std::string& handle) const;
  ResultFile* result(const std::string& handle);

  // Forgets the handle; false when it was none of this kind.
  bool releaseFile(const std::string& handle) { return files_.erase(handle) != 0; }
  bool releaseResult(const std::string& handle) { return results_.erase(handle) != 0; }

 private:
  std::optional<std::string> newHandle() const;

  std::map<std::string, std::shared_ptr<const SourceFile>> files_;
  std::map<std::string, std::unique_ptr<ResultFile>> results_;
};

}  // namespace hshield::bridge
