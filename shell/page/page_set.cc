/*
 * Finds and unpacks the brotli-compressed page files compiled into the executable.
 */
#include "page/page_set.h"

#include <brotli/decode.h>

#include <algorithm>

namespace hshield::page {

const PageFile* findPageFile(std::span<const PageFile> set, std::string_view path) {
  // Binary search, so the set must be sorted by path in string_view order.
  const auto it =
      std::lower_bound(set.begin(), set.end(), path,
                       [](const PageFile& f, std::string_view p) { return f.path < p; });
  return it != set.end() && it->path == path ? &*it : nullptr;
}

bool decompressPageFile(const PageFile& file, std::span<std::uint8_t> out) {
  if (out.size() != file.size) return false;
  std::size_t decoded = out.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(file.compressedSize, file.compressed, &decoded, out.data());
  // A stream that decodes to fewer bytes than file.size also fails.
  return result == BROTLI_DECODER_RESULT_SUCCESS && decoded == file.size;
}

}  // namespace hshield::page
