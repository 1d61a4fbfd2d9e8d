#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// A file dropped on the window reaches the page as a File without its path, and the shell as a
// URI list from the web view's drag data. The shell records the drops' local files; the page asks
// for its File by name, size and modification time, and gets the recorded path that fits.
namespace hshield::bridge {

using Clock = std::chrono::steady_clock;

// Where a drag started: a drag the page's own script started (it may carry any file URI it likes)
// is no choice of the user's.
enum class DropOrigin { kOutside, kThisProcess };

// One local file of a drop, as it was when it was dropped.
struct RecordedDrop {
  std::string path;
  std::uint64_t size = 0;
  double modifiedMs = 0;  // milliseconds since the epoch
  Clock::time_point at;
};

struct DropQuery {
  std::string name;  // base name
  std::uint64_t size = 0;
  double modifiedMs = 0;
};

// Drops older than this are not matched any more.
inline constexpr std::chrono::seconds kDropLifetime{60};
// Modification times are compared within this (the page's clock rounds, file systems differ).
inline constexpr double kModifiedToleranceMs = 1000;

// The path of the latest recorded drop with the same base name and size, a modification time
// within the tolerance, dropped no longer than kDropLifetime before `now`; nothing otherwise.
std::optional<std::string> matchDrop(std::span<const RecordedDrop> drops, const DropQuery& query,
                                     Clock::time_point now);

}  // namespace hshield::bridge
