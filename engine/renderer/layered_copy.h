#pragma once

#include <span>

#include "platform/pixel_buffer.h"
#include "platform/window.h"

// A picture copied out of layers without composing them first: each pixel of the target comes
// from the topmost layer whose area holds it, so every pixel is written once, however the layers
// overlap. The scene shows its kept fan frames this way, over the cache, straight into a frame of
// the caller's.
namespace vf {

struct TCopyLayer {
  platform::Rect Area;                  // where the layer lies on the target
  const platform::PixelBuffer* Pixels;  // its pixels, (0, 0) at Area's top-left
};

// Copies the part of `wanted` inside the target from the layers (at most eight), the last one
// listed on top; pixels no layer holds are left as they are.
void CopyLayers(platform::PixelBuffer& ATarget, const platform::Rect& AWanted,
                std::span<const TCopyLayer> ALayers);

}  // namespace vf
