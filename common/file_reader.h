#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/file_state.h"
#include "engine/result.h"
#include "engine/secure.h"
#include "engine/stream.h"

namespace hshield {

// Reads a file descriptor as the engine's reader. A regular file is read by position from where
// its descriptor stood when the reader was made (so that readers of one descriptor never share an
// offset), and its bytes are lent from a mapping of the part asked for rather than copied out
// (POSIX; Windows copies); a file another process cuts short while it is mapped gives an error (see
// useMapped). Other kinds (pipes, terminals) are read as they come. Every failure is kRead, or
// kCancelled.
class FdReader final : public Reader {
 public:
  // `onRead` is told how many bytes arrived (for progress).
  FdReader(int fd, std::string name, std::function<void(std::size_t)> onRead = {});

  Result<std::size_t> read(std::span<std::uint8_t> buf) override;
  bool canLend() const override { return regular_; }
  Result<std::size_t> lend(std::size_t max, const Use& use) override;

  // Holds the file to `opened` (taken when it was opened): reading past its size, an end before
  // it, or a file that is not as it was once the end is reached, fail the read with a message
  // naming the file, so that no output is made from a file that changed while it was read.
  void holdTo(const FileState& opened) { held_ = opened; }
  // Once `cancel` is true, the next read or lend fails with kCancelled.
  void cancelOn(const std::atomic<bool>& cancel) { cancel_ = &cancel; }
  // Back to where a regular file's reading started.
  void rewind() { at_ = start_; }

 private:
  Result<void> checkAtEnd() const;
  Error failed(std::string message) const;
  void count(std::size_t n) const;

  int fd_;
  std::string name_;
  std::function<void(std::size_t)> onRead_;
  bool regular_ = false;
  std::uint64_t start_ = 0;
  std::uint64_t at_ = 0;
  std::optional<FileState> held_;
  const std::atomic<bool>* cancel_ = nullptr;
};

// Reads a source twice, the second time only as it was the first: for a check of the whole
// source before anything is made from it, then the real run. Each piece of the source is copied
// into this reader's memory and hashed (SHA-256) before any of it is handed on; in the second
// pass a piece that differs from the first pass's is refused (kRead) before any byte of it is.
// The pieces are this reader's own, always the same offsets and sizes whatever the caller asks
// for, so that no change can fall between differently cut pieces.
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

}  // namespace hshield
