#pragma once

#include "platform/pixel_buffer.h"

// How sharp a picture's outlines are: the 10 to 90 % rise of the edges found along its rows, as a
// camera test chart measures a lens. An edge is a run of pixels whose brightness climbs (or falls)
// the whole way from one level to another by at least a set contrast; its rise is the distance,
// interpolated between pixels, over which it covers the middle 80 % of that step. Artwork drawn at
// its own size rises within one or two pixels; a picture enlarged n times rises about n times as
// far.
namespace vf::test {

struct EdgeSharpness {
  int edges = 0;      // edges found
  double rise = 0.0;  // the mean rise of the sharpest quarter of them, pixels; 0 with no edges
};

// AMinContrast is the smallest step, in levels of brightness (0 to 255), that counts as an edge.
EdgeSharpness MeasureEdgeSharpness(const platform::PixelBuffer& APicture, int AMinContrast = 60);

}  // namespace vf::test
