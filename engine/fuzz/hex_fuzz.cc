// fromHex on any bytes, and toHex/fromHex giving the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto got = hshield::fromHex({reinterpret_cast<const char*>(data), size});
  if (got.ok() && got->size() > size / 2) std::abort();
  const auto back = hshield::fromHex(hshield::toHex({data, size}));
  if (!back.ok() || back->size() != size || !std::equal(back->begin(), back->end(), data)) {
    std::abort();
  }
  return 0;
}
