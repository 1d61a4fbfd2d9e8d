#pragma once

#include <cstdint>
#include <span>

#include "engine/result.h"

// The secure random source of salts, IVs and generated passwords.
namespace hshield {

// Fills `out` from the system's cryptographically secure generator.
Result<void> randomBytes(std::span<std::uint8_t> out);

}  // namespace hshield
