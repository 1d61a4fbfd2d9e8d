#pragma once

#include <cstddef>
#include <cstdint>

// The numbers the text block and the container share. Each is written here once; the formats'
// headers, arrays and labels are built from them.
namespace hshield {

// PBKDF2-HMAC-SHA256 rounds, also printed in the text block's KDF label.
inline constexpr std::uint32_t kIterations = 100000;
inline constexpr std::size_t kSaltSize = 16;
// AES-GCM IV of every new block and container (12 bytes, GCM's native size).
inline constexpr std::size_t kIvSize = 12;

}  // namespace hshield
