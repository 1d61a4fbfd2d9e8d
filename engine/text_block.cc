/*
 * Builds and reads the armored text block. Encryption derives a key from the password and salt,
 * seals the UTF-8 plaintext with the IV, and writes salt, IV and sealed bytes as hex between the
 * begin and end lines. Decryption first turns ill-formed input into U+FFFD. It then walks the
 * lines of a block, or, when the begin or end line is absent, reads a JSON record. Both paths end
 * in decryptWithHex, which decodes the three hex fields, derives the key, opens the payload and
 * decodes the plaintext. The block form reports missing metadata or a failed decryption, while the
 * record form reports every failure as a bad signature.
 */
#include "engine/text_block.h"

#include <array>

#include "engine/aead.h"
#include "engine/hex.h"
#include "engine/json.h"
#include "engine/kdf.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/utf8.h"
#include "engine/whitespace.h"

namespace hshield {
namespace {

// The writer and walkLines share these prefixes, so a block written here parses back; the space
// after the colon is written separately and trimmed away on reading.
constexpr std::string_view kSaltField = "Salt:";
constexpr std::string_view kIvField = "IV:";

// salt and iv are views into the walked text, so a Parts must not outlive it; payload is built
// from several lines, hence an owned string.
struct Parts {
  std::string_view salt;
  std::string_view iv;
  std::string payload;
};

// The line walk: the first matching rule of each line applies, in this order. Nothing marks the
// inside of the block, so lines before the BEGIN line are walked like any other.
Parts walkLines(std::string_view text) {
  Parts parts;
  bool inPayload = false;
  std::size_t start = 0;
  // last is set when no line feed remains, so the text after the final line feed, or the whole
  // text if it has none, is still walked once.
  for (bool last = false; !last;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
      last = true;
    }
    // Trimming drops a carriage return left by CRLF line ends (U+000D is white space) along with
    // any indentation.
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;

    if (line == kBeginLine) continue;
    // Lines after the END line are never looked at.
    if (line == kEndLine) break;
    // A later Salt: or IV: line replaces an earlier one.
    if (line.starts_with(kSaltField)) {
      parts.salt = trim(line.substr(kSaltField.size()));
    } else if (line.starts_with(kIvField)) {
      parts.iv = trim(line.substr(kIvField.size()));
    } else if (line.empty()) {
      inPayload = true;
    } else if (inPayload) {
      // Lines are joined with no separator, so a hex payload wrapped over several lines reads as
      // one.
      parts.payload.append(line);
    }
  }
  return parts;
}

// failure replaces only an error from gcmOpen (a wrong password or altered data); hex and
// key-derivation errors pass through with their own messages.
Result<std::string> decryptWithHex(std::string_view saltHex, std::string_view ivHex,
                                   std::string_view payloadHex, std::string_view password,
                                   const char* failure) {
  auto salt = fromHex(saltHex);
  if (!salt) return std::move(salt).takeError();
  auto iv = fromHex(ivHex);
  if (!iv) return std::move(iv).takeError();
  auto payload = fromHex(payloadHex);
  if (!payload) return std::move(payload).takeError();
  auto key = deriveKey(password, *salt);
  if (!key) return std::move(key).takeError();
  auto plain = gcmOpen(*key, *iv, *payload);
  if (!plain) return makeError(failure);
  // decode strips a leading byte-order mark and replaces ill-formed sequences, so the returned
  // text is always well-formed.
  return utf8::decode(*plain);
}

}  // namespace

Result<std::string> encryptTextWith(std::string_view plaintext, std::string_view password,
                                    ByteView salt, ByteView iv) {
  if (!utf8::isWellFormed(password)) return makeError(msg::kPasswordNotUtf8);
  if (!utf8::isWellFormed(plaintext)) return makeError(msg::kTextNotUtf8);
  auto key = deriveKey(password, salt);
  if (!key) return std::move(key).takeError();
  auto sealed = gcmSeal(*key, iv, asBytes(plaintext));
  if (!sealed) return std::move(sealed).takeError();
  std::string block;
  // Capacity is two hex digits per sealed byte, plus an allowance of 200 for the other lines and
  // the salt and IV hex.
  block.reserve(200 + 2 * sealed->size());
  block.append(kBeginLine)
      .append("\nVersion: 1.0\nAlgorithm: AES-GCM-256\nKDF: PBKDF2-HMAC-SHA256 (")
      .append(std::to_string(kIterations))
      .append(" iter)\n")
      .append(kSaltField)
      .append(" ")
      .append(toHex(salt))
      .append("\n")
      .append(kIvField)
      .append(" ")
      .append(toHex(iv))
      .append("\n\n")
      .append(toHex(*sealed))
      .append("\n")
      .append(kEndLine);
  // No line feed follows the END line.
  return block;
}

Result<std::string> encryptText(std::string_view plaintext, std::string_view password) {
  // Salt first, then IV, each a fresh draw.
  std::array<std::uint8_t, kSaltSize> salt{};
  std::array<std::uint8_t, kIvSize> iv{};
  // A random-source failure returns before any key is derived.
  if (auto r = randomBytes(salt); !r) return std::move(r).takeError();
  if (auto r = randomBytes(iv); !r) return std::move(r).takeError();
  return encryptTextWith(plaintext, password, salt, iv);
}

Result<std::string> decryptTextParts(std::string_view saltHex, std::string_view ivHex,
                                     std::string_view payloadHex, std::string_view password) {
  if (!utf8::isWellFormed(password)) return makeError(msg::kPasswordNotUtf8);
  // This path has the same failure message as the block form, but no trimming or line walk.
  return decryptWithHex(saltHex, ivHex, payloadHex, password, msg::kTextDecryptFailed);
}

Result<std::string> decryptText(std::string_view input, std::string_view password) {
  if (!utf8::isWellFormed(password)) return makeError(msg::kPasswordNotUtf8);
  std::string decoded;
  // decoded owns the replaced text that input views afterwards, so it has to outlive every later
  // use of input.
  if (!utf8::isWellFormed(input)) {
    decoded = utf8::decode(asBytes(input));
    input = decoded;
  }
  // Trimming also removes a leading U+FEFF when the input was well-formed and so kept its
  // byte-order mark.
  const std::string_view text = trim(input);

  // Both lines must appear somewhere in the text; otherwise the input is read as a JSON record.
  if (text.find(kBeginLine) == std::string_view::npos ||
      text.find(kEndLine) == std::string_view::npos) {
    // The record form never tells why it failed, not even for a wrong password.
    const auto record = json::objectStrings(text, {"salt", "iv", "ciphertext"});
    if (!record) return makeError(msg::kTextBadSignature);
    const auto& salt = (*record)[0];
    const auto& iv = (*record)[1];
    const auto& payload = (*record)[2];
    // An absent or empty field fails just like an unparseable record.
    if (!salt || !iv || !payload || salt->empty() || iv->empty() || payload->empty()) {
      return makeError(msg::kTextBadSignature);
    }
    auto plain = decryptWithHex(*salt, *iv, *payload, password, msg::kTextBadSignature);
    // Hex, key-derivation and decryption errors all collapse into kTextBadSignature.
    if (!plain) return makeError(msg::kTextBadSignature);
    return plain;
  }

  const Parts parts = walkLines(text);
  // A block that lacks the empty line has no payload and ends here.
  if (parts.salt.empty() || parts.iv.empty() || parts.payload.empty()) {
    return makeError(msg::kTextMissingMetadata);
  }
  return decryptWithHex(parts.salt, parts.iv, parts.payload, password, msg::kTextDecryptFailed);
}

}  // namespace hshield
