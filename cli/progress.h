#pragma once

#include <chrono>
#include <cstdint>

// A progress bar with rate and time left, on stderr, for large inputs when stderr is a terminal.
namespace hshield::cli {

class Progress {
 public:
  static constexpr std::uint64_t kMinimumSize = 64ull << 20;

  // Shows nothing unless `total` is at least kMinimumSize and stderr is a terminal.
  explicit Progress(std::uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void advance(std::uint64_t bytes);

 private:
  void draw(bool final);
  bool enabled_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace hshield::cli
