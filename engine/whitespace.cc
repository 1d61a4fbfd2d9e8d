/*
 * Trims by walking code points, so multi-byte spaces such as U+3000 are removed; ill-formed bytes
 * decode to U+FFFD and are kept.
 */
#include "engine/whitespace.h"

#include "engine/utf8.h"

namespace hshield {

std::string_view trim(std::string_view s) {
  std::size_t begin = s.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t start = pos;
    if (!isWhiteSpace(utf8::next(s, pos))) {
      if (begin == s.size()) begin = start;
      end = pos;
    }
  }
  return begin >= end ? std::string_view() : s.substr(begin, end - begin);
}

}  // namespace hshield
