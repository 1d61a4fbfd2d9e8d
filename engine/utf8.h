#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/secure.h"

// UTF-8 in the engine behaves like the page's UTF-16 strings: decoding follows the WHATWG
// Encoding Standard (one U+FFFD per maximal subpart of an ill-formed sequence), and lengths are
// counted in UTF-16 code units (a character above U+FFFF counts two).
namespace hshield::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. An ill-formed sequence yields
// U+FFFD and consumes exactly its maximal subpart, as the WHATWG decoder does.
char32_t next(std::string_view s, std::size_t& pos, bool* illFormed = nullptr);

bool isWellFormed(std::string_view s);

void append(std::string& out, char32_t cp);

// The WHATWG "UTF-8 decode": a leading byte-order mark is removed and ill-formed sequences are
// replaced. The result is well-formed UTF-8. Never fails.
std::string decode(ByteView bytes);

// Number of UTF-16 code units the text takes (ill-formed parts count as one U+FFFD each).
std::size_t utf16Length(std::string_view s);

}  // namespace hshield::utf8
