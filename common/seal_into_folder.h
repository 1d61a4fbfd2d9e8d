#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/file_state.h"
#include "engine/container.h"
#include "engine/result.h"

// Sealing a file into a folder, or opening a container into one: the one way both programs make
// a result file. The result is verified, synced and not yet named; the caller names it (the
// command line at once, the window when the page saves it).
namespace hshield {

struct FolderJob {
  // The source, opened for reading. A regular file is read by position from where its
  // descriptor stands, the offset itself untouched, so that jobs of one file never share one.
  int source = -1;
  std::string sourceName;  // names the source in messages
  // The source's state when it was opened (regular files): it is held to it, so that a source
  // that changes before the job ends fails it (kRead), and a decryption can read it twice.
  // Without it (a pipe, a terminal) the source is read once.
  std::optional<FileState> opened;

  std::string folder;      // where the result is made; it must exist
  std::string resultName;  // names the result in messages of writing it
  // Set: encrypt, storing this name and type. Not set: decrypt.
  std::optional<FileInfo> encryptAs;
  std::string_view password;

  // After each piece read: its size, and how much the whole job reads (the source's size, twice
  // it when a decryption reads it twice; 0 for a source without a state).
  std::function<void(std::size_t read, std::uint64_t total)> progress;
  // When it becomes true the job stops at its next piece and fails with kCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Tests: run between a decryption's check and its second reading.
  std::function<void()> betweenPasses;
};

struct FolderResult {
  AtomicFile file;         // complete, verified and synced, without its final name
  FileInfo info;           // decrypting: as the container stores it; encrypting: what was stored
  std::uint64_t size = 0;  // of the result file
};

// Makes the result of `job` in its folder: an unnamed file where the file system has them, else a
// hidden temporary name. A decryption's bytes never go under a name before every tag is checked:
// into an unnamed file it writes at once (the file is dropped on a failed tag); with a hidden name
// it first checks the whole container writing nothing, then decrypts again, the second reading
// held piece by piece to the first (a source read once waits in held output instead).
// Failures carry their kind: the container's kinds, kRefused for input the engine will not take,
// kRead for the source, kWrite for the result, kCancelled.
Result<FolderResult> sealIntoFolder(const FolderJob& job);

}  // namespace hshield
