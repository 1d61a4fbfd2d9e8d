#include "engine/chunk_pipeline.h"

#include <algorithm>
#include <array>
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

// A second thread for the writing of a stream, so that it overlaps the reading and the cipher.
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
  std::array<SecureBytes, 2> bufs{SecureBytes(kChunkSize), SecureBytes()};
  std::size_t cur = 0;
  Overlap behind;  // after the buffers: its destructor waits for the write still running
  for (;;) {
    SecureBytes& buf = bufs[cur];
    auto got = readFull(contents, buf);
    if (!got) return std::move(got).takeError();
    const std::size_t n = *got;
    auto sealed = gcm.update(ByteView(buf).first(n), buf.data());
    // The other buffer's chunk is out once this returns: the next read may fill it.
    if (auto r = behind.wait(); !r) return r;
    if (!sealed) return sealed;
    if (n < kChunkSize) return out.write(ByteView(buf).first(n));
    behind.start([&out, &buf, n] { return out.write(ByteView(buf).first(n)); });
    cur ^= 1;
    if (bufs[cur].empty()) bufs[cur].resize(kChunkSize);
  }
}

// The last 16 bytes of the source are the tag, so each chunk's last 16 bytes are held back and
// moved to the front of the next buffer until it is known whether more follows.
Result<Tag> openChunks(GcmStream& gcm, Reader& in, Writer& sink) {
  std::array<SecureBytes, 2> bufs{SecureBytes(kTagSize + kChunkSize), SecureBytes()};
  std::size_t cur = 0;
  std::size_t held = 0;       // bytes of the previous chunk at the front of the buffer
  std::size_t prevReady = 0;  // plaintext bytes before them in the previous buffer
  Overlap behind;             // after the buffers: its destructor waits for the write still running
  for (;;) {
    SecureBytes& buf = bufs[cur];
    // The previous buffer is being written up to prevReady; its tail is only read, here.
    if (held > 0) {
      std::copy_n(bufs[cur ^ 1].begin() + static_cast<long>(prevReady), held, buf.begin());
    }
    auto got = readFull(in, std::span<std::uint8_t>(buf).subspan(held, kChunkSize));
    if (!got) return std::move(got).takeError();
    const std::size_t n = *got;
    const std::size_t total = held + n;
    const std::size_t ready = total > kTagSize ? total - kTagSize : 0;
    auto opened = gcm.update(ByteView(buf).first(ready), buf.data());
    if (auto r = behind.wait(); !r) return std::move(r).takeError();
    if (!opened) return std::move(opened).takeError();
    if (n < kChunkSize) {
      if (auto r = sink.write(ByteView(buf).first(ready)); !r) return std::move(r).takeError();
      if (total < kTagSize) return makeError(msg::kFileDecryptFailed);  // body shorter than the tag
      Tag tag{};
      std::copy_n(buf.begin() + static_cast<long>(ready), kTagSize, tag.begin());
      return tag;
    }
    behind.start([&sink, &buf, ready] { return sink.write(ByteView(buf).first(ready)); });
    prevReady = ready;
    held = kTagSize;
    cur ^= 1;
    if (bufs[cur].empty()) bufs[cur].resize(kTagSize + kChunkSize);
  }
}

}  // namespace hshield
