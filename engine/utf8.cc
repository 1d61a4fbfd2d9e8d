/*
 * Decodes UTF-8 one code point at a time in next, which the other functions loop over.
 * isWellFormed stops at the first ill-formed sequence, decode replaces each one with U+FFFD, and
 * utf16Length counts code units. append writes a code point back as UTF-8.
 */
#include "engine/utf8.h"

#include <cstdint>

namespace hshield::utf8 {

// pos must be below s.size(): the lead byte is read unchecked.
char32_t next(std::string_view s, std::size_t& pos, bool* illFormed) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos);
  const auto bad = [&](std::size_t consumed) {
    pos += consumed;
    if (illFormed != nullptr) *illFormed = true;
    return kReplacement;
  };
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t needed = 0;
  char32_t cp = 0;
  // lower and upper bound only the first continuation byte; the loop resets them to 0x80..0xBF
  // after it.
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  // C0 and C1 would start overlong two-byte forms, so they fall to the else branch with 0x80..0xBF
  // and F5..FF, consuming one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0Fu;
    // A second byte below A0 after E0 would be an overlong three-byte form.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07u;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
  } else {
    return bad(1);
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    // The byte that breaks the sequence is not consumed: it starts the next decode.
    if (pos + i >= s.size()) return bad(i);
    const std::uint8_t b = byte(pos + i);
    if (b < lower || b > upper) return bad(i);
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  pos += needed + 1;
  return cp;
}

bool isWellFormed(std::string_view s) {
  bool ill = false;
  // The loop stops at the first ill-formed sequence.
  for (std::size_t pos = 0; pos < s.size() && !ill;) next(s, pos, &ill);
  return !ill;
}

// Writes the shortest encoding for the code point's range.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string decode(ByteView bytes) {
  std::string_view s = asText(bytes);
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  // Well-formed text is copied once without a second pass.
  if (isWellFormed(s)) return std::string(s);
  // Sized first, so that no partial copy (of a plaintext) is left behind by a reallocation.
  std::size_t size = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t start = pos;
    // A replacement costs three bytes; a well-formed U+FFFD in the input also counts three, which
    // matches its own length.
    size += next(s, pos) == kReplacement ? 3 : pos - start;
  }
  std::string out;
  out.reserve(size);
  for (std::size_t pos = 0; pos < s.size();) append(out, next(s, pos));
  return out;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  // Code points above U+FFFF need a surrogate pair in UTF-16.
  for (std::size_t pos = 0; pos < s.size();) units += next(s, pos) >= 0x10000 ? 2u : 1u;
  return units;
}

}  // namespace hshield::utf8
