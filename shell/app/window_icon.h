#pragma once

#include <cstdint>
#include <span>

namespace hshield::app {

inline constexpr int kWindowIconSize = 32;

// The 32-pixel product icon as raw 8-bit RGBA (generated from the icon artwork at build time).
std::span<const std::uint8_t> windowIconRgba();

}  // namespace hshield::app
