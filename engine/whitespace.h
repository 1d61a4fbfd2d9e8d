#pragma once

#include <string_view>

// The one white-space set of the formats, used wherever text is trimmed or white space is
// ignored. It is wider than ASCII (no-break space, the Unicode spaces, line and paragraph
// separators, the byte-order mark) and leaves out U+0085 and U+200B on purpose.
namespace hshield {

constexpr bool isWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// Removes white space from both ends.
std::string_view trim(std::string_view s);

}  // namespace hshield
