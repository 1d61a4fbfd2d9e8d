#pragma once

#include <cstdint>
#include <string_view>

#include "engine/format.h"
#include "engine/result.h"
#include "engine/secure.h"

// Key derivation.
namespace hshield {

// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, 32 bytes of output: the AES-256 key.
// The password is taken exactly as given (no trimming, no normalisation); the salt may have
// any length, the empty salt included.
Result<Key> deriveKey(std::string_view password, ByteView salt,
                      std::uint32_t iterations = kIterations);

}  // namespace hshield
