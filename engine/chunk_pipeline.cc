#include "engine/chunk_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/container.h"
#include "engine/messages.h"

namespace hshield {
namespace {

// A second thread for the reading and writing of a stream, so that they overlap the cipher.
// One job at a time: start() hands it over, wait() collects its outcome. The thread is made on
// the first start(), so streams that fit in one chunk never pay for it; the destructor waits for
// a running job, so the buffers a job uses must outlive this object.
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

Overlap::~Overlap() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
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
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the job runs here, which is merely slower.
    std::lock_guard lock(mutex_);
    outcome_ = std::exchange(job_, nullptr)();
    busy_ = false;
  }
}

Result<void> Overlap::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return std::exchange(outcome_, Result<void>());
}

void Overlap::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    if (quit_) return;
    auto job = std::exchange(job_, nullptr);
    lock.unlock();
    Result<void> outcome = job();
    lock.lock();
    outcome_ = std::move(outcome);
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace

Result<void> sealChunks(GcmStream& gcm, Reader& contents, Writer& out) {
  SecureBytes cur(kChunkSize);
  SecureBytes spare;
  auto got = readFull(contents, cur);
  if (!got) return std::move(got).takeError();
  std::size_t n = *got;
  std::size_t pending = 0;  // sealed bytes in `spare`, not yet written
  std::size_t next = 0;
  Overlap io;
  for (;;) {
    const bool more = n == kChunkSize;
    if (more && spare.empty()) spare.resize(kChunkSize);
    if (pending > 0 || more) {
      io.start([&, pending, more]() -> Result<void> {
        if (auto r = out.write(ByteView(spare).first(pending)); !r) return r;
        if (!more) return {};
        auto r = readFull(contents, spare);
        if (!r) return std::move(r).takeError();
        next = *r;
        return {};
      });
    }
    auto sealed = gcm.update(ByteView(cur).first(n), cur.data());
    if (auto r = io.wait(); !r) return r;
    if (!sealed) return sealed;
    if (!more) return out.write(ByteView(cur).first(n));
    pending = n;
    std::swap(cur, spare);
    n = next;
  }
}

// The last 16 bytes of the source are the tag, so each chunk's last 16 bytes wait at the front
// of the next buffer until it is known whether more follows.
Result<Tag> openChunks(GcmStream& gcm, Reader& in, Writer& sink) {
  SecureBytes cur(kTagSize + kChunkSize);
  SecureBytes spare;
  auto got = readFull(in, std::span<std::uint8_t>(cur).first(kChunkSize));
  if (!got) return std::move(got).takeError();
  std::size_t n = *got;
  std::size_t held = 0;     // bytes of the previous chunk at the front of `cur`
  std::size_t pending = 0;  // plaintext in `spare`, not yet passed on
  std::size_t next = 0;
  Overlap io;
  for (;;) {
    const bool more = n == kChunkSize;
    if (more && spare.empty()) spare.resize(kTagSize + kChunkSize);
    if (pending > 0 || more) {
      io.start([&, pending, more]() -> Result<void> {
        if (auto r = sink.write(ByteView(spare).first(pending)); !r) return r;
        if (!more) return {};
        auto r = readFull(in, std::span<std::uint8_t>(spare).subspan(kTagSize, kChunkSize));
        if (!r) return std::move(r).takeError();
        next = *r;
        return {};
      });
    }
    const std::size_t total = held + n;
    const std::size_t ready = total > kTagSize ? total - kTagSize : 0;
    auto opened = gcm.update(ByteView(cur).first(ready), cur.data());
    if (auto r = io.wait(); !r) return std::move(r).takeError();
    if (!opened) return std::move(opened).takeError();
    if (!more) {
      if (auto r = sink.write(ByteView(cur).first(ready)); !r) return std::move(r).takeError();
      if (total < kTagSize) return makeError(msg::kFileDecryptFailed);  // body shorter than the tag
      Tag tag{};
      std::copy_n(cur.begin() + static_cast<long>(ready), kTagSize, tag.begin());
      return tag;
    }
    std::copy_n(cur.begin() + static_cast<long>(ready), kTagSize, spare.begin());
    pending = ready;
    held = kTagSize;
    std::swap(cur, spare);
    n = next;
  }
}

}  // namespace hshield
