#pragma once

#include <cstdint>
#include <string>

#include "common/fd.h"
#include "engine/result.h"
#include "engine/secure.h"
#include "engine/stream.h"

namespace hshield {

// Writes to a file descriptor as the engine's writer. Its failures are kWrite.
class FdWriter final : public Writer {
 public:
  // With `flushBehind`, the written bytes of a regular file are handed to the disk every few
  // MiB without waiting, so that the final sync has little left to do.
  FdWriter(int fd, std::string name, bool flushBehind = false)
      : fd_(fd), name_(std::move(name)), flushBehind_(flushBehind) {}
  Result<void> write(ByteView data) override;

 private:
  int fd_;
  std::string name_;
  bool flushBehind_;
  std::uint64_t written_ = 0;
  std::uint64_t flushed_ = 0;
};

// Takes everything and keeps nothing: a decryption that only checks its tags.
class Discard final : public Writer {
 public:
  Result<void> write(ByteView) override { return {}; }
};

// Copies all of `from` (read from its start, whatever its offset) to `to`'s offset on, within the
// kernel where it can; `name` is for the message of a failure.
Result<void> copyContents(int from, int to, const std::string& name);

// Keeps small outputs in memory and moves larger ones to an unnamed temporary file (O_TMPFILE in
// TMPDIR, or anonymous memory where TMPDIR refuses it; on Windows a hidden file in the temporary
// folder that the system deletes when it is closed), so that a decryption can be verified
// completely before anything is written to its destination.
class HeldOutput final : public Writer {
 public:
  Result<void> write(ByteView data) override;
  // `name` names `fd` in messages.
  Result<void> copyTo(int fd, const std::string& name = "stdout");

 private:
  SecureBytes memory_;
  Fd file_;
};

}  // namespace hshield
