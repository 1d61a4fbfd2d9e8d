#pragma once

#include <cstdint>
#include <span>

namespace hs::app {

inline constexpr int kWindowIconSize = 32;

// The 32-pixel product icon as raw 8-bit RGBA (generated from the icon artwork at build time).
std::span<const std::uint8_t> window_icon_rgba();

}  // namespace hs::app
