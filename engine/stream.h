#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "engine/result.h"
#include "engine/secure.h"

// The byte source and sink of the streaming container operations. Files, pipes and memory all
// fit behind them; their errors (a read error, a full disk) reach the caller unchanged.
namespace hshield {

class Reader {
 public:
  virtual ~Reader() = default;
  // Reads up to buf.size() bytes; 0 means the end.
  virtual Result<std::size_t> read(std::span<std::uint8_t> buf) = 0;

  // Sources whose bytes can be seen in place (memory, a mapped file) lend them instead of copying
  // them out: lend() runs `use` over a view of the next bytes, `max` of them or fewer only where
  // the source ends, and moves past them. The view is valid during the call only. Returns how many
  // bytes were lent (0 at the end) or the first error, `use`'s own included. Where canLend() is
  // false, lend() goes through read() and a copy, so callers that would rather read() ask first.
  using Use = std::function<Result<void>(ByteView)>;
  virtual bool canLend() const { return false; }
  virtual Result<std::size_t> lend(std::size_t max, const Use& use);
};

class Writer {
 public:
  virtual ~Writer() = default;
  virtual Result<void> write(ByteView data) = 0;
};

class SpanReader final : public Reader {
 public:
  explicit SpanReader(ByteView data) : data_(data) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override;
  bool canLend() const override { return true; }
  Result<std::size_t> lend(std::size_t max, const Use& use) override;

 private:
  ByteView data_;
};

template <typename Buffer>
class BufferWriter final : public Writer {
 public:
  explicit BufferWriter(Buffer& out) : out_(out) {}
  Result<void> write(ByteView data) override {
    out_.insert(out_.end(), data.begin(), data.end());
    return {};
  }

 private:
  Buffer& out_;
};

// Reads until `buf` is full or the source ends; returns how many bytes arrived.
Result<std::size_t> readFull(Reader& in, std::span<std::uint8_t> buf);

}  // namespace hshield
