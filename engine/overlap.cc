/*
 * Runs one job at a time on a single worker thread. start() stores the job and sets busy_, wait()
 * blocks until busy_ clears and takes outcome_, and run() on the worker moves the job out and
 * back. mutex_ guards job_, outcome_, busy_ and quit_, and changed_ signals every change to them.
 * start() does not wait for a running job, so a caller must call wait() before starting another.
 */
#include "engine/overlap.h"

#include <system_error>
#include <utility>

namespace hshield {

Overlap::~Overlap() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    // Waiting for busy_ to clear before setting quit_ means a job already handed over finishes
    // first.
    changed_.wait(lock, [this] { return !busy_; });
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Overlap::start(std::function<Result<void>()> job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  if (thread_.joinable()) {
    changed_.notify_all();
    return;
  }
  try {
    // The first start() makes the thread; busy_ is already set, so run() takes the job at once.
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the job runs here, which is merely slower.
    std::lock_guard lock(mutex_);
    // This runs under the lock, so a concurrent wait() simply blocks until the outcome is stored.
    outcome_ = std::exchange(job_, nullptr)();
    busy_ = false;
  }
}

Result<void> Overlap::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  // Resetting outcome_ to success means a second wait() with no new start() reports success.
  return std::exchange(outcome_, Result<void>());
}

void Overlap::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    // quit_ only becomes true while busy_ is false, so leaving here never drops a pending job.
    if (quit_) return;
    auto job = std::exchange(job_, nullptr);
    // The job runs unlocked so that start() and wait() can take the mutex meanwhile.
    lock.unlock();
    Result<void> outcome = job();
    lock.lock();
    outcome_ = std::move(outcome);
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace hshield
