// The download name reduction on any suggested name: a plain, visible file name of at most 255
// bytes that stays inside the Downloads folder, whatever the page suggests, and stays so once
// numbered to avoid an existing file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "downloads/file_name.h"
#include "engine/safe_name.h"
#include "engine/utf8.h"

namespace {

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  if (!hshield::utf8::isWellFormed(name)) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = hshield::safeFileName(suggested);
  if (!isPlainName(name) || name.front() == '.' || name.front() == '-') std::abort();
  // A reduced name is reduced already (unless it was cut to the length limit, where the cut may
  // end in a space or a dot).
  if (name.size() < 252 && hshield::safeFileName(name) != name) std::abort();
  for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{10}, std::size_t{999}}) {
    const std::string numbered = hshield::downloads::numberedName(name, n);
    if (!isPlainName(numbered) || numbered == name) std::abort();
  }
  return 0;
}
