// The container's header test, its metadata reader and the inner-record reader (what follows a
// successful decryption), each on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/container.h"
#include "engine/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hshield::ByteView bytes(data, size);
  (void)hshield::checkHeader(bytes);
  if (const auto meta = hshield::readMetadata(bytes); meta.ok()) {
    if (!hshield::utf8::isWellFormed(meta->name) || !hshield::utf8::isWellFormed(meta->type)) {
      std::abort();
    }
  }
  hshield::Bytes contents;
  hshield::BufferWriter<hshield::Bytes> writer(contents);
  if (const auto info = hshield::readInnerRecord(bytes, writer); info.ok()) {
    if (contents.size() > size) std::abort();
  }
  return 0;
}
