#pragma once

#include <algorithm>
#include <cstdint>

namespace vf::textures {

// Rounds a channel in [0, 1] to 8 bits, half up; values outside are clamped. Clamping before
// rounding gives the same bytes as rounding first, and a non-negative value converts to an integer
// by rounding down, which spares the library call of a floor in the loops that draw textures.
inline std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace vf::textures
