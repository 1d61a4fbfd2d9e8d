/*
 * Holds the shared stream helpers. SpanReader serves a fixed byte view by copying or lending and
 * advances past what it hands out. The base lend() imitates lending through readFull() and a
 * temporary copy.
 */
#include "engine/stream.h"

#include <algorithm>

namespace hshield {

Result<std::size_t> SpanReader::read(std::span<std::uint8_t> buf) {
  const std::size_t n = std::min(buf.size(), data_.size());
  std::copy_n(data_.begin(), n, buf.begin());
  data_ = data_.subspan(n);
  return n;
}

Result<std::size_t> SpanReader::lend(std::size_t max, const Use& use) {
  const ByteView view = data_.first(std::min(max, data_.size()));
  if (auto r = use(view); !r) return std::move(r).takeError();
  // The reader advances only after use succeeds, so a failed use leaves the bytes unread.
  data_ = data_.subspan(view.size());
  return view.size();
}

Result<std::size_t> Reader::lend(std::size_t max, const Use& use) {
  // A source that cannot lend: a copy through read() keeps callers correct.
  SecureBytes buf(max);
  auto got = readFull(*this, buf);
  if (!got) return got;
  if (auto r = use(ByteView(buf).first(*got)); !r) return std::move(r).takeError();
  return got;
}

Result<std::size_t> readFull(Reader& in, std::span<std::uint8_t> buf) {
  std::size_t got = 0;
  while (got < buf.size()) {
    auto n = in.read(buf.subspan(got));
    if (!n) return n;
    // Zero marks the end, so a short source yields a count below buf.size() rather than an error.
    if (*n == 0) break;
    got += *n;
  }
  return got;
}

}  // namespace hshield
