#include "engine/chunk_pipeline.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/container.h"
#include "engine/messages.h"

namespace hshield {
namespace {

// Up to this many chunks are in flight: one being filled, the rest waiting to be written or being
// written. A thread that a busy machine keeps off its core for a while then does not stop the
// other at the next chunk.
constexpr std::size_t kBuffers = 4;

// A second thread that writes queued buffers out in order, so that writing overlaps the reading
// and the cipher. The thread is made on the first push(), so streams that fit in one chunk never
// pay for it; without a thread to be had (a process limit) push() writes at once, which is merely
// slower. After a write fails, the rest of the queue is dropped and every call returns that
// error. The destructor drops the writes not yet started and waits for the one running, so the
// buffers queued must outlive this object.
class WriteBehind {
 public:
  explicit WriteBehind(Writer& out) : out_(out) {}
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  ~WriteBehind();

  // Queues `data`, which must stay as it is until drain() shows its write has finished.
  Result<void> push(ByteView data);
  // Waits until at most `pending` writes are queued or running.
  Result<void> drain(std::size_t pending);

 private:
  void run();

  Writer& out_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ByteView> queue_;  // the front is the one being written
  Result<void> writes_;         // success until a write fails, then that first failure
  bool quit_ = false;
  bool noThread_ = false;
  std::thread thread_;
};

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

Result<void> WriteBehind::push(ByteView data) {
  if (noThread_) return out_.write(data);
  {
    std::lock_guard lock(mutex_);
    if (!writes_) return writes_;
    queue_.push_back(data);
  }
  if (thread_.joinable()) {
    changed_.notify_all();
    return {};
  }
  try {
    thread_ = std::thread([this] { run(); });
    return {};
  } catch (const std::system_error&) {
    noThread_ = true;
    std::lock_guard lock(mutex_);
    queue_.clear();
    return out_.write(data);
  }
}

Result<void> WriteBehind::drain(std::size_t pending) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() <= pending || !writes_; });
  return writes_;
}

void WriteBehind::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || quit_; });
    if (quit_) return;
    const ByteView data = queue_.front();
    lock.unlock();
    Result<void> written = out_.write(data);
    lock.lock();
    queue_.pop_front();
    if (!written) {
      writes_ = std::move(written);
      queue_.clear();
    }
    changed_.notify_all();
  }
}

}  // namespace

Result<void> sealChunks(GcmStream& gcm, Reader& contents, Writer& out) {
  std::array<SecureBytes, kBuffers> bufs;
  WriteBehind behind(out);  // after the buffers: its destructor waits for the write running
  const bool lent = contents.canLend();
  for (std::size_t i = 0;; ++i) {
    SecureBytes& buf = bufs[i % kBuffers];
    if (buf.empty()) buf.resize(kChunkSize);
    // The last chunk this buffer held is written out.
    if (auto r = behind.drain(kBuffers - 1); !r) return r;
    Result<std::size_t> got = std::size_t{0};
    if (lent) {
      // The cipher reads the source where it lies and writes into the buffer: no copy first.
      got = contents.lend(kChunkSize, [&](ByteView view) { return gcm.update(view, buf.data()); });
    } else {
      got = readFull(contents, buf);
      if (got) {
        if (auto r = gcm.update(ByteView(buf).first(*got), buf.data()); !r) return r;
      }
    }
    if (!got) return std::move(got).takeError();
    const std::size_t n = *got;
    if (n < kChunkSize) {
      if (auto r = behind.drain(0); !r) return r;
      return out.write(ByteView(buf).first(n));
    }
    if (auto r = behind.push(ByteView(buf).first(n)); !r) return r;
  }
}

namespace {

// openChunks() over a source that lends its bytes: the cipher reads them where they lie. The last
// 16 bytes seen are held back in `tail` (copied, as the view ends with the call) and go through the
// cipher in front of the next view once more follows.
Result<Tag> openLentChunks(GcmStream& gcm, Reader& in, Writer& sink) {
  std::array<SecureBytes, kBuffers> bufs;
  Tag tail{};
  std::size_t held = 0;      // bytes in `tail`
  WriteBehind behind(sink);  // after the buffers: its destructor waits for the write running
  for (std::size_t i = 0;; ++i) {
    SecureBytes& buf = bufs[i % kBuffers];
    if (buf.empty()) buf.resize(kChunkSize);
    if (auto r = behind.drain(kBuffers - 1); !r) return std::move(r).takeError();
    std::size_t ready = 0;
    auto got = in.lend(kChunkSize, [&](ByteView view) -> Result<void> {
      const std::size_t total = held + view.size();
      ready = total > kTagSize ? total - kTagSize : 0;
      const std::size_t fromTail = std::min(held, ready);
      const std::size_t fromView = ready - fromTail;
      if (auto r = gcm.update(ByteView(tail).first(fromTail), buf.data()); !r) return r;
      if (auto r = gcm.update(view.first(fromView), buf.data() + fromTail); !r) return r;
      Tag next{};
      auto end = std::copy(tail.begin() + static_cast<long>(fromTail),
                           tail.begin() + static_cast<long>(held), next.begin());
      std::copy(view.begin() + static_cast<long>(fromView), view.end(), end);
      held = total - ready;
      tail = next;
      return {};
    });
    if (!got) return std::move(got).takeError();
    if (*got < kChunkSize) {
      if (auto r = behind.drain(0); !r) return std::move(r).takeError();
      if (auto r = sink.write(ByteView(buf).first(ready)); !r) return std::move(r).takeError();
      if (held < kTagSize)
        return makeError(msg::kFileDecryptFailed,
                         ErrorKind::kWrongPassword);  // body shorter than the tag
      return tail;
    }
    if (auto r = behind.push(ByteView(buf).first(ready)); !r) return std::move(r).takeError();
  }
}

// The last 16 bytes of the source are the tag, so each chunk's last 16 bytes are held back and
// copied to the front of the next buffer until it is known whether more follows.
Result<Tag> openReadChunks(GcmStream& gcm, Reader& in, Writer& sink) {
  std::array<SecureBytes, kBuffers> bufs;
  std::size_t held = 0;      // bytes of the previous chunk at the front of the buffer
  ByteView tail;             // those bytes in the previous buffer, which is only read meanwhile
  WriteBehind behind(sink);  // after the buffers: its destructor waits for the write running
  for (std::size_t i = 0;; ++i) {
    SecureBytes& buf = bufs[i % kBuffers];
    if (buf.empty()) buf.resize(kTagSize + kChunkSize);
    if (auto r = behind.drain(kBuffers - 1); !r) return std::move(r).takeError();
    std::copy(tail.begin(), tail.end(), buf.begin());
    auto got = readFull(in, std::span<std::uint8_t>(buf).subspan(held, kChunkSize));
    if (!got) return std::move(got).takeError();
    const std::size_t n = *got;
    const std::size_t total = held + n;
    const std::size_t ready = total > kTagSize ? total - kTagSize : 0;
    if (auto r = gcm.update(ByteView(buf).first(ready), buf.data()); !r) {
      return std::move(r).takeError();
    }
    if (n < kChunkSize) {
      if (auto r = behind.drain(0); !r) return std::move(r).takeError();
      if (auto r = sink.write(ByteView(buf).first(ready)); !r) return std::move(r).takeError();
      if (total < kTagSize)
        return makeError(msg::kFileDecryptFailed,
                         ErrorKind::kWrongPassword);  // body shorter than the tag
      Tag tag{};
      std::copy_n(buf.begin() + static_cast<long>(ready), kTagSize, tag.begin());
      return tag;
    }
    if (auto r = behind.push(ByteView(buf).first(ready)); !r) return std::move(r).takeError();
    tail = ByteView(buf).subspan(ready, kTagSize);
    held = kTagSize;
  }
}

}  // namespace

Result<Tag> openChunks(GcmStream& gcm, Reader& in, Writer& sink) {
  return in.canLend() ? openLentChunks(gcm, in, sink) : openReadChunks(gcm, in, sink);
}

}  // namespace hshield
