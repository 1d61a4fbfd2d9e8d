#pragma once

#include <cstddef>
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
