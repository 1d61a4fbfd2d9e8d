#pragma once

#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/secure.h"

// The armored text block: nine lines joined by line feeds, no line feed after the last.
//
//   -----BEGIN HELION SHIELD TEXT-----
//   Version: 1.0
//   Algorithm: AES-GCM-256
//   KDF: PBKDF2-HMAC-SHA256 (100000 iter)
//   Salt: <32 hex digits>
//   IV: <24 hex digits>
//   <empty line>
//   <hex of ciphertext || tag, one line, never wrapped>
//   -----END HELION SHIELD TEXT-----
//
// Lines 2 to 4 are labels for people and are never interpreted. A JSON record
// {"salt": hex, "iv": hex, "ciphertext": hex} is accepted as input too; nothing writes it.
namespace hshield {

inline constexpr std::string_view kBeginLine = "-----BEGIN HELION SHIELD TEXT-----";
inline constexpr std::string_view kEndLine = "-----END HELION SHIELD TEXT-----";

// The plaintext and the password must be well-formed UTF-8.
Result<std::string> encryptText(std::string_view plaintext, std::string_view password);

// Encrypts with the given salt and IV instead of fresh random ones: for tests and vectors only.
Result<std::string> encryptTextWith(std::string_view plaintext, std::string_view password,
                                    ByteView salt, ByteView iv);

// `input` is read as the page reads a text file: ill-formed UTF-8 becomes U+FFFD. The password
// must be well-formed UTF-8. The plaintext comes back as well-formed UTF-8 (WHATWG decoding: a
// leading byte-order mark removed, U+FFFD for ill-formed sequences); every other copy of it is
// wiped, and the caller wipes this one (hshield::wipe) once it is used.
Result<std::string> decryptText(std::string_view input, std::string_view password);

Result<std::string> decryptTextParts(std::string_view saltHex, std::string_view ivHex,
                                     std::string_view payloadHex, std::string_view password);

}  // namespace hshield
