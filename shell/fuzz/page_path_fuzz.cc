// The page-set path resolver on any request against any page set.
//
// Input: the request path, then one page-set entry per line (each made "/" + line). Whatever the
// request, the answer is an entry of the set; it is missing only when the document is; and every
// entry is reachable by its fully percent-escaped path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "page/resolve.h"

namespace {

std::string escapeEveryByte(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first_end = input.find('\n');
  const std::string_view request = input.substr(0, first_end);

  std::set<std::string, std::less<>> set;
  if (first_end != std::string_view::npos) {
    std::string_view rest = input.substr(first_end + 1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      set.insert("/" + std::string(rest.substr(0, end)));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  const auto hasEntry = [&](std::string_view path) { return set.contains(path); };

  const auto got = hshield::page::resolvePagePath(request, hasEntry);
  if (got && !set.contains(*got)) std::abort();
  if (!got && set.contains("/index.html")) std::abort();

  // "/" alone names the document, not an entry called "/".
  for (const std::string& entry : set) {
    if (entry == "/") continue;
    const auto again =
        hshield::page::resolvePagePath("/" + escapeEveryByte(entry.substr(1)), hasEntry);
    if (!again || *again != entry) std::abort();
  }

  if (hshield::page::percentDecode(request).size() > request.size()) std::abort();
  return 0;
}
