#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/secure.h"
#include "engine/stream.h"

// File handling of the tool: paths, descriptors as engine readers and writers, output held back
// until it is verified, and output files that appear under their final name only once complete.
namespace hshield::cli {

// The path that stands for stdin or stdout.
inline constexpr std::string_view kStdio = "-";

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Describes errno with the path it concerns.
Error systemError(const std::string& what);

class FdReader final : public Reader {
 public:
  // `onRead` is told how many bytes arrived (for the progress bar).
  FdReader(int fd, std::string name, std::function<void(std::size_t)> onRead = {})
      : fd_(fd), name_(std::move(name)), onRead_(std::move(onRead)) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override;

 private:
  int fd_;
  std::string name_;
  std::function<void(std::size_t)> onRead_;
};

class FdWriter final : public Writer {
 public:
  // With `flushBehind`, the written bytes of a regular file are handed to the disk every few
  // MiB without waiting, so that the final fsync() has little left to do.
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

// A new file in `dir`, mode 0600, without a name while it is being written (O_TMPFILE, named at
// the end through /proc/self/fd). Where the file system refuses O_TMPFILE (FAT, NFS, old
// kernels) or /proc is not mounted, it has a hidden temporary name instead, removed on failure
// and on SIGINT or SIGTERM (not on SIGKILL): createUnnamed() tells in advance, so that a caller
// can keep unverified contents out of such a file. commit() gives it its final name: never
// replacing an existing file unless asked to, and never leaving the folder, since the name is a
// plain base name resolved against the folder's descriptor.
//
// HSHIELD_TEST_NO_TMPFILE=1 in the environment makes the tool behave as if every file system
// refused O_TMPFILE (here and in HeldOutput), for the tests of that path.
class AtomicFile {
 public:
  static Result<AtomicFile> create(const std::string& dir);
  // Only the unnamed kind: nothing when the folder's file system cannot have it.
  static Result<std::optional<AtomicFile>> createUnnamed(const std::string& dir);
  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();

  int fd() const { return file_.get(); }
  // Flushes to disk (a full disk shows here at the latest), then links the file in as `name`.
  Result<void> commit(const std::string& name, bool overwrite);

 private:
  AtomicFile(Fd dir, Fd file, std::string dirPath, std::string tempName);
  Fd dir_;
  Fd file_;
  std::string dirPath_;
  std::string tempName_;  // empty with O_TMPFILE
  bool committed_ = false;
};

// Removes named temporary files and restores the terminal when SIGINT or SIGTERM arrives, then
// lets the signal end the process as it would have.
void installSignalCleanup();

// A file's identity, to recognise it under any of its names.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> fileId(const std::string& path);
std::optional<FileId> fileId(int fd);

// True when the two paths name the same existing file.
bool sameFile(int fdA, const std::string& pathB);
bool sameFileByPath(const std::string& a, const std::string& b);

// A path cut at its last "/": the folder ("." when there is none) and the base name.
struct Split {
  std::string dir;
  std::string base;
};
Split splitPath(const std::string& path);

// True when something (a link included) has this name.
bool exists(const std::string& path);

// Opens an input ("-" is stdin) and reports its size when it is a regular file.
Result<Fd> openInput(const std::string& path, std::uint64_t& size);

// The whole of an input ("-" is stdin).
Result<SecureBytes> readAll(const std::string& path);

// Keeps small outputs in memory and moves larger ones to an unnamed temporary file (O_TMPFILE in
// TMPDIR, or anonymous memory where TMPDIR refuses it), so that a decryption can be verified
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

// One line from a descriptor, up to the first line feed or the end, without its line ending
// ("\n" or "\r\n"). `nothing` tells that not even a line feed came; `error` is the errno of a
// failed read (the line then holds what came before it).
struct Line {
  SecureBytes text;
  bool nothing = true;
  int error = 0;
};
Line readLine(int fd);

}  // namespace hshield::cli
