#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/pixel_buffer.h"

// Drawing the layers of a picture over a square of opaque pixels, scaled to the square and turned
// about its centre: code both back ends share, so both show the same pixels. Layers are held with
// premultiplied alpha, so sampling between pixels never bleeds the colour of transparent ones into
// their neighbours.
namespace platform {

// Straight alpha (as decoded) to premultiplied, in place.
VF_PLATFORM_API void Premultiply(PixelBuffer& APixels);

// A premultiplied image at half its width and height, each pixel the rounded mean of the four it
// covers (a last odd row or column is left out).
VF_PLATFORM_API PixelBuffer Halved(const PixelBuffer& APremul);

// Distances from a point of an image between which its pixels that are not fully transparent lie,
// rounded outwards; Outer is 0 for an empty image.
struct TRing {
  double Inner = 0.0;
  double Outer = 0.0;
};
VF_PLATFORM_API TRing VisibleRing(const PixelBuffer& APremul, double ACentreX, double ACentreY);

// How a layer lands on a square destination: shrunk by Scale (layer pixels per destination pixel),
// turned clockwise by Angle1 and mixed with the same layer turned by Angle2 by Weight2 (0 shows
// the first turn alone, 256 the second alone), its point (CentreX, CentreY) on the destination's
// centre. Only destination pixels whose centres lie within Ring (in layer pixels, about that
// point) are touched.
struct TLayerPlacement {
  double Scale = 1.0;
  double CentreX = 0.0;
  double CentreY = 0.0;
  double Angle1 = 0.0;
  double Angle2 = 0.0;
  int Weight2 = 0;
  TRing Ring;
};

// Source-over of the placed layer onto ADest, whose alpha bytes are left as they are: the surfaces
// are opaque. Each destination pixel takes the bilinear sample of the layer at its centre; where a
// destination pixel spans more than a layer pixel and a quarter, it averages four samples over its
// footprint, so shrinking stays free of aliasing.
VF_PLATFORM_API void CompositeLayerOver(PixelBuffer& ADest, const PixelBuffer& APremul,
                                        const TLayerPlacement& APlacement);

// The placed layer stored into ADest, premultiplied, alpha included, where ADest's pixels within
// the ring are overwritten: the layer resampled to another size or turned, to be composited later.
VF_PLATFORM_API void DrawLayer(PixelBuffer& ADest, const PixelBuffer& APremul,
                               const TLayerPlacement& APlacement);

// Source-over of a premultiplied layer 1:1 onto ADest with its top-left corner at (AX, AY),
// clipped to ADest, whose alpha bytes are left as they are.
VF_PLATFORM_API void CompositeOver(PixelBuffer& ADest, const PixelBuffer& APremul, int AX, int AY);

}  // namespace platform
