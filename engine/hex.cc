/*
 * Turns bytes into lower-case hex and reads hex back leniently. toHex reserves room and defers to
 * appendHex, which writes the high nibble of each byte first. fromHex decodes the UTF-8 text into
 * a list of units, dropping white space and replacing each non-ASCII unit with a marker. It then
 * requires an even unit count and turns each pair into one byte through pairValue, which uses
 * digitValue.
 */
#include "engine/hex.h"

#include <vector>

#include "engine/messages.h"
#include "engine/utf8.h"
#include "engine/whitespace.h"

namespace hshield {
namespace {

// Gives 0 to 15 for an ASCII hex digit of either case and -1 for anything else, so callers tell
// digits apart by sign.
int digitValue(char32_t unit) {
  if (unit >= '0' && unit <= '9') return static_cast<int>(unit - '0');
  if (unit >= 'a' && unit <= 'f') return static_cast<int>(unit - 'a' + 10);
  if (unit >= 'A' && unit <= 'F') return static_cast<int>(unit - 'A' + 10);
  return -1;
}

// Worked pairs: "7x" gives 7, "+9" gives 9, "-1" gives 255, "-0" gives (256 - 0) & 0xFF = 0, and
// "x7" gives 0.
std::uint8_t pairValue(char32_t first, char32_t second) {
  const int hi = digitValue(first);
  const int lo = digitValue(second);
  if (hi >= 0) return static_cast<std::uint8_t>(lo >= 0 ? hi * 16 + lo : hi);
  if (lo < 0) return 0;
  if (first == '+') return static_cast<std::uint8_t>(lo);
  if (first == '-') return static_cast<std::uint8_t>((256 - lo) & 0xFF);
  return 0;
}

}  // namespace

void appendHex(std::string& out, ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

std::string toHex(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  appendHex(out, bytes);
  return out;
}

Result<SecureBytes> fromHex(std::string_view text) {
  // Only ASCII units matter to the pairing rule, so every unit outside ASCII (each half of a
  // character above U+FFFF included) is kept as a marker that is neither digit nor sign.
  constexpr std::uint8_t kOther = 0xFF;
  std::vector<std::uint8_t> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8::next(text, pos);
    if (isWhiteSpace(cp)) continue;
    // A code point above U+FFFF counts as two UTF-16 units, so a second marker is pushed and the
    // parity check counts units the way the page does.
    if (cp >= 0x10000) units.push_back(kOther);
    units.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : kOther);
  }
  // For example "a b c" leaves three units after white space is dropped, so it fails.
  if (units.size() % 2 != 0) return makeError(msg::kInvalidHex);
  SecureBytes out(units.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = pairValue(units[2 * i], units[2 * i + 1]);
  return out;
}

}  // namespace hshield
