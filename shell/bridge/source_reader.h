#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/stream.h"

namespace hshield::bridge {

// Reads the chosen file from its start by position (jobs of one file never share an offset), and
// fails when the file is not the one that was chosen any more: cut short, or grown. A regular
// file's bytes are lent from a mapping, as the command line reads them, rather than copied out.
// Counts what it reads for the progress, and fails at once when the job is cancelled.
class SourceReader final : public Reader {
 public:
  SourceReader(int fd, std::string name, std::uint64_t size, std::atomic<std::uint64_t>& done,
               const std::atomic<bool>& cancel);

  Result<std::size_t> read(std::span<std::uint8_t> buf) override;
  bool canLend() const override { return regular_; }
  Result<std::size_t> lend(std::size_t max, const Use& use) override;
  void rewind() { offset_ = 0; }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  Error fail(std::string message) {
    failure_ = message;
    return Error{std::move(message)};
  }
  int fd_;
  std::string name_;
  std::uint64_t size_;
  std::uint64_t offset_ = 0;
  std::atomic<std::uint64_t>& done_;
  const std::atomic<bool>& cancel_;
  bool regular_ = false;
  std::optional<std::string> failure_;
};

}  // namespace hshield::bridge
