#pragma once

#include <sys/types.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/stream.h"

// Files as both programs handle them: owned descriptors, descriptors as engine readers and
// writers, and output files that appear under their final name only once complete.
namespace hshield {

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

// What a file looked like at one moment. A file cut short, grown or rewritten since no longer
// compares equal: a rewrite that puts the modification time back still moves the change time,
// which only the kernel sets.
struct FileState {
  std::uint64_t size = 0;
  timespec modified{};
  timespec changed{};

  static std::optional<FileState> capture(int fd);
  bool operator==(const FileState& o) const;
};

// Nothing when `fd` still looks as `before`; else why not, as a message naming the file `name`.
std::optional<std::string> changedSince(int fd, const FileState& before, const std::string& name);

// Runs `use` over `n` bytes of the regular file `fd` from position `at`, seen through a mapping
// made for the call (its pages read in one go), with `used` set to what `use` returned. A page of
// the view that faults because another process cut the file short (SIGBUS) ends the call early
// instead of the process. The first use installs a SIGBUS handler for the process, which hands
// every other SIGBUS on to the handler before it (or the default: the process ends).
enum class MappedUse { used, cutShort, unmappable };
MappedUse useMapped(int fd, std::uint64_t at, std::size_t n, const Reader::Use& use,
                    Result<void>& used);

class FdReader final : public Reader {
 public:
  // `onRead` is told how many bytes arrived (for the progress bar).
  FdReader(int fd, std::string name, std::function<void(std::size_t)> onRead = {})
      : fd_(fd), name_(std::move(name)), onRead_(std::move(onRead)) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override;

  // When the descriptor is a regular file, lends its bytes from a mapping of the part asked for,
  // from the descriptor's offset on, which then moves past them like read() moves it; other kinds
  // (pipes, terminals) keep read(). A file that another process cuts short while it is mapped
  // gives an error (see useMapped).
  void lendRegularFile();
  // From the descriptor's offset here on, holds the file to `opened` (taken when it was opened):
  // reading past its size, an end before it, or a file that is not as it was once the end is
  // reached, fail the read with a message naming the file, so that no output is made from a file
  // that changed while it was read.
  void holdTo(const FileState& opened) { held_ = opened; }
  bool canLend() const override { return lendMapped_; }
  Result<std::size_t> lend(std::size_t max, const Use& use) override;

 private:
  int fd_;
  std::string name_;
  std::function<void(std::size_t)> onRead_;
  bool lendMapped_ = false;
  std::optional<FileState> held_;
};

// Reads a source twice, the second time only as it was the first: for a check of the whole
// source before anything is made from it, then the real run. Each piece of the source is copied
// into this reader's memory and hashed (SHA-256) before any of it is handed on; in the second
// pass a piece that differs from the first pass's is refused before any byte of it is. The
// pieces are this reader's own, always the same offsets and sizes whatever the caller asks for,
// so that no change can fall between differently cut pieces.
class TwoPassReader final : public Reader {
 public:
  static constexpr std::size_t kPieceSize = 1u << 20;

  TwoPassReader(Reader& inner, std::string name) : inner_(inner), name_(std::move(name)) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override;
  // Starts the second pass; the caller has put `inner` back at the start.
  void startSecondPass();

 private:
  Result<void> nextPiece();
  Error changed() const;

  Reader& inner_;
  std::string name_;
  bool second_ = false;
  std::vector<std::array<std::uint8_t, 32>> digests_;  // of the first pass's pieces
  std::vector<std::size_t> sizes_;
  std::size_t index_ = 0;  // of the next piece
  SecureBytes piece_;
  std::size_t pieceSize_ = 0;
  std::size_t served_ = 0;
  bool ended_ = false;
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

// Takes everything and keeps nothing: a decryption that only checks its tags.
class Discard final : public Writer {
 public:
  Result<void> write(ByteView) override { return {}; }
};

// In builds for the test suites (HS_AUTOMATION) only: HSHIELD_TEST_NO_TMPFILE=1 in the
// environment makes the programs behave as if every file system refused O_TMPFILE, for the
// tests of that path. Elsewhere the environment is not asked and this is always false.
bool unnamedFilesRefusedForTests();
// Whether this build reads the test switches above.
bool testSwitchesBuiltIn();

// A new file in `dir`, mode 0600, without a name while it is being written (O_TMPFILE, named at
// the end through /proc/self/fd). Where the file system refuses O_TMPFILE (FAT, NFS, old
// kernels) or /proc is not mounted, it has a hidden temporary name instead, removed on failure
// and, where the program installs removePendingFilesFromSignal(), on SIGINT or SIGTERM (not on
// SIGKILL): createUnnamed() tells in advance, so that a caller can keep unverified contents out
// of such a file. commit() gives it its final name: never replacing an existing file unless asked
// to, and never leaving the folder, since the name is a plain base name resolved against the
// folder's descriptor.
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

// How many named temporary files removePendingFilesFromSignal() can know of at once; beyond that
// a file is still removed on failure, only not on a signal.
inline constexpr std::size_t kMaxPendingFiles = 64;

// Removes the named temporary files still in flight; async-signal-safe, for a program's handler
// of terminating signals.
void removePendingFilesFromSignal();

// Copies all of `from` (read from its start, whatever its offset) to `to`'s offset on, within the
// kernel where it can; `name` is for the message of a failure.
Result<void> copyContents(int from, int to, const std::string& name);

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

}  // namespace hshield
