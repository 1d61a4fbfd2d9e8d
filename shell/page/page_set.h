#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hshield::page {

// One file of the built page, stored brotli-compressed in the executable.
struct PageFile {
  std::string_view path;  // "/index.html", "/assets/index-abc.js", ...
  const std::uint8_t* compressed;
  std::size_t compressedSize;
  std::size_t size;  // size once decompressed
};

// The page set compiled into this program (generated from the page's build output, sorted by
// path).
std::span<const PageFile> embeddedPageSet();

const PageFile* findPageFile(std::span<const PageFile> set, std::string_view path);

// Decompresses `file` into `out`, which must hold exactly file.size bytes.
bool decompressPageFile(const PageFile& file, std::span<std::uint8_t> out);

}  // namespace hshield::page
