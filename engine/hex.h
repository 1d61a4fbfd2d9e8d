#pragma once

#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/secure.h"

// Hex text: lower-case, two digits a byte, high nibble first.
//
// Reading is deliberately lenient: white space anywhere is ignored, and the only failure is an
// odd count of UTF-16 code units. Other stray characters change bytes by a fixed pairing rule
// (see fromHex) so that damage shows up later as an authentication failure, exactly as in the
// page's engine.
namespace hshield {

std::string toHex(ByteView bytes);
// The same, added to the end of `out`.
void appendHex(std::string& out, ByteView bytes);

// Fails with msg::kInvalidHex for an odd count. Pairs of units give a byte as follows:
// two hex digits -> their value; a digit then a non-digit -> the one digit; "+d" -> d;
// "-d" -> 256 - d (0 for "-0"); anything else -> 0.
Result<SecureBytes> fromHex(std::string_view text);

}  // namespace hshield
