#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vf::textures {

// Rounds a channel in [0, 1] to 8 bits; values outside are clamped.
inline std::uint8_t ToByte(double v) {
  const double scaled = std::floor(v * 255.0 + 0.5);
  return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace vf::textures
