#include "engine/stream.h"

#include <algorithm>

namespace hshield {

Result<std::size_t> SpanReader::read(std::span<std::uint8_t> buf) {
  const std::size_t n = std::min(buf.size(), data_.size());
  std::copy_n(data_.begin(), n, buf.begin());
  data_ = data_.subspan(n);
  return n;
}

Result<std::size_t> readFull(Reader& in, std::span<std::uint8_t> buf) {
  std::size_t got = 0;
  while (got < buf.size()) {
    auto n = in.read(buf.subspan(got));
    if (!n) return n;
    if (*n == 0) break;
    got += *n;
  }
  return got;
}

}  // namespace hshield
