#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/result.h"

// A second thread for the reading and writing of a stream, so that they overlap the cipher.
// One job at a time: start() hands it over, wait() collects its outcome. The thread is made on
// the first start(), so streams that fit in one chunk never pay for it; the destructor waits for
// a running job, so the buffers a job uses must outlive this object.
namespace hshield {

class Overlap {
 public:
  Overlap() = default;
  Overlap(const Overlap&) = delete;
  Overlap& operator=(const Overlap&) = delete;
  ~Overlap();

  void start(std::function<Result<void>()> job);
  // The outcome of the job started last; success when none is running.
  Result<void> wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<Result<void>()> job_;
  Result<void> outcome_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace hshield
