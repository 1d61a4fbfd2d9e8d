/*
 * Draws a one-line progress bar on stderr for a known byte total. The constructor decides once
 * whether drawing is on. advance() adds to the count and redraws at most every 100 ms. The
 * destructor draws a final line with the time taken.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/terminal.h"

namespace hshield::cli {

Progress::Progress(std::uint64_t total)
    : enabled_(total >= kMinimumSize && isTerminal(STDERR_FILENO)),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

Progress::~Progress() {
  // A run that never advanced leaves no bar and no stray line feed behind.
  if (enabled_ && done_ > 0) {
    draw(true);
    std::fputs("\n", stderr);
  }
}

void Progress::advance(std::uint64_t bytes) {
  done_ += bytes;
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  draw(false);
}

void Progress::draw(bool final) {
  constexpr int kWidth = 30;
  const double fraction = total_ == 0 ? 1.0 : std::min(1.0, double(done_) / double(total_));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? double(done_) / seconds : 0;
  // Example: total 200 MB with 50 MB done after 10 s gives fraction 0.25, a bar of 7 '#' (7.5
  // truncated) and 23 '.', a rate of 5.0 MB/s and 150 MB / 5 MB/s = 30 s, shown as "left 00:30".
  const double left = rate > 0 ? double(total_ - std::min(done_, total_)) / rate : 0;
  std::string bar(static_cast<std::size_t>(fraction * kWidth), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%% %7.1f MB/s %s %02d:%02d", bar.c_str(),
               static_cast<int>(fraction * 100), rate / 1e6, final ? "took" : "left",
               static_cast<int>((final ? seconds : left) / 60),
               static_cast<int>(final ? seconds : left) % 60);
  std::fflush(stderr);
}

}  // namespace hshield::cli
