#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/result.h"
#include "engine/secure.h"

// Key derivation and the secure random source.
namespace hshield {

inline constexpr std::uint32_t kIterations = 100000;
inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kIvSize = 12;

// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, 32 bytes of output: the AES-256 key.
// The password is taken exactly as given (no trimming, no normalisation); the salt may have
// any length, the empty salt included.
Result<Key> deriveKey(std::string_view password, ByteView salt,
                      std::uint32_t iterations = kIterations);

// Fills `out` from the system's cryptographically secure generator.
Result<void> randomBytes(std::span<std::uint8_t> out);

}  // namespace hshield
