// The text block reader, both forms: any bytes as the input, a fixed password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/text_block.h"
#include "engine/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto got = hshield::decryptText(input, "pw");
  if (got.ok() && !hshield::utf8::isWellFormed(*got)) std::abort();
  return 0;
}
