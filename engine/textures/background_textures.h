#pragma once

#include <cstdint>
#include <vector>

#include "engine/textures/noise.h"

// The grey metal textures of backgrounds 0 to 2 (brushed steel, blasted aluminium, powder coat),
// drawn from deterministic noise at any size. Each is designed at the size of its embedded image,
// which it gives byte for byte when drawn at that size; larger, the same design is drawn at a finer
// resolution: the sheen spans the picture, the clouds and the brushing grow with it, and the grain
// stays one pixel fine.
namespace vf::textures {

inline constexpr int kTextureCount = 3;

// The size texture `index` is designed at, that of its embedded image.
DesignSize TextureDesignSize(int index);

// Draws texture `index` at width x height: one grey level per pixel, rows top to bottom, none for
// an empty size. The texture is opaque and grey, so these levels are its red, green and blue. It
// is drawn a row at a time and averages to the brightness of its embedded image.
std::vector<std::uint8_t> DrawTexture(int index, int width, int height);

}  // namespace vf::textures
