#pragma once

#include "platform/pixel_buffer.h"

// How much detail a texture shows at the scale of single pixels: the mean size of the brightness's
// second difference across each pixel, along rows and columns. Smooth gradients and broad clouds
// add nearly nothing; a grain drawn at pixel scale adds its full contrast. A picture enlarged n
// times keeps its clouds but spreads its grain over n pixels, and its fine detail falls about n^2
// times.
namespace vf::test {

// Over the rectangle of AWidth x AHeight at (AX, AY), which must lie inside the picture and be at
// least 3 x 3.
double MeasureFineDetail(const platform::PixelBuffer& APicture, int AX, int AY, int AWidth,
                         int AHeight);

inline double MeasureFineDetail(const platform::PixelBuffer& APicture) {
  return MeasureFineDetail(APicture, 0, 0, APicture.Width(), APicture.Height());
}

}  // namespace vf::test
