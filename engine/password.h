#pragma once

#include <string>
#include <string_view>

#include "engine/result.h"

// Password grading (score 0 to 4 and one line of advice) and generation (16 characters from a
// fixed 88-character alphabet). Lengths are UTF-16 code units, as the page counts them.
namespace hshield {

struct PasswordAssessment {
  int score = 0;
  std::string feedback;
};

// The alphabet of generatePassword, in index order.
inline constexpr std::string_view kPasswordAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?";
inline constexpr std::size_t kGeneratedLength = 16;

// Any bytes are graded; ill-formed UTF-8 counts as U+FFFD (one special unit) per maximal subpart.
PasswordAssessment assessPassword(std::string_view password);

// Character i is kPasswordAlphabet[r_i mod 88], for 16 random 32-bit words drawn in one request.
Result<std::string> generatePassword();

// The mapping itself, for tests: 16 words to the password.
std::string passwordFromWords(const std::uint32_t (&words)[kGeneratedLength]);

}  // namespace hshield
