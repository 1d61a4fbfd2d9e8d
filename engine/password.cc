/*
 * Grades a password by counting UTF-16 units and four character classes into a score from 0 to 4,
 * then picks the matching fixed message. For score 1 it builds a space-joined list of hints
 * instead. It also generates passwords from 16 random words, each mapped into the alphabet.
 */
#include "engine/password.h"

#include <openssl/crypto.h>

#include <cstdint>

#include "engine/messages.h"
#include "engine/random.h"
#include "engine/utf8.h"

namespace hshield {

PasswordAssessment assessPassword(std::string_view password) {
  if (password.empty()) return {0, msg::kAssessEmpty};

  std::size_t length = 0;
  bool upper = false, lower = false, digit = false, special = false;
  for (std::size_t pos = 0; pos < password.size();) {
    const char32_t cp = utf8::next(password, pos);
    // A code point at or above U+10000 takes a surrogate pair in UTF-16, so it counts twice.
    length += cp >= 0x10000 ? 2 : 1;
    if (cp >= 'A' && cp <= 'Z') {
      upper = true;
    } else if (cp >= 'a' && cp <= 'z') {
      lower = true;
    } else if (cp >= '0' && cp <= '9') {
      digit = true;
    } else {
      special = true;  // punctuation, space, anything beyond ASCII, each surrogate half
    }
  }
  const int classes = upper + lower + digit + special;

  int score = 0;
  if (length >= 8) ++score;
  if (length >= 12) ++score;
  if (classes >= 3) ++score;
  // For example, "Password1" has length 9 and three classes, which gives 1 + 1 = score 2.
  if (classes == 4 && length >= 10) ++score;

  switch (score) {
    case 0:
      return {0, msg::kAssessScore0};
    // For example, "password" (length 8, one class) scores 1 and gets the mixed-case, digits and
    // special hints.
    case 1: {
      std::string hints;
      const auto add = [&](const char* hint) {
        if (!hints.empty()) hints += ' ';
        hints += hint;
      };
      if (length < 8) add(msg::kHintTooShort);
      if (!upper || !lower) add(msg::kHintMixedCase);
      if (!digit) add(msg::kHintDigits);
      if (!special) add(msg::kHintSpecial);
      return {1, hints};
    }
    case 2:
      return {2, msg::kAssessScore2};
    case 3:
      return {3, msg::kAssessScore3};
    default:
      return {4, msg::kAssessScore4};
  }
}

std::string passwordFromWords(const std::uint32_t (&words)[kGeneratedLength]) {
  std::string out;
  out.reserve(kGeneratedLength);
  // Each word picks its character by taking the remainder modulo the alphabet size, 88.
  for (const std::uint32_t w : words) out += kPasswordAlphabet[w % kPasswordAlphabet.size()];
  return out;
}

Result<std::string> generatePassword() {
  std::uint32_t words[kGeneratedLength];
  auto r = randomBytes({reinterpret_cast<std::uint8_t*>(words), sizeof words});
  if (!r) return std::move(r).takeError();
  std::string out = passwordFromWords(words);
  // The random words are wiped once mapped; only the returned string keeps the result.
  OPENSSL_cleanse(words, sizeof words);
  return out;
}

}  // namespace hshield
