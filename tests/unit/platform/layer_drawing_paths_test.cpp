// The plain loops of the layer drawing give exactly the pixels of the SSE2 loops the library runs:
// over a table of square sizes (tiny, odd, large), shrinking with one sample or four per pixel
// and enlarging, turns and mixes of two turns, layers within the square and running off it, both
// when the layer is composited over a square and when it is stored; and for the 1:1
// composite at offsets that clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "platform/layer_drawing.h"
#include "platform/pixel_buffer.h"
#include "support/image_compare.h"

// The same file built with the plain loops alone (VF_LAYER_DRAWING_PLAIN), linked in beside the
// library's.
namespace platform::plain {
void CompositeLayerOver(PixelBuffer& ADest, const PixelBuffer& APremul,
                        const TLayerPlacement& APlacement);
void DrawLayer(PixelBuffer& ADest, const PixelBuffer& APremul, const TLayerPlacement& APlacement);
void CompositeOver(PixelBuffer& ADest, const PixelBuffer& APremul, int AX, int AY);
}  // namespace platform::plain

namespace vf::test {
namespace {

using platform::PixelBuffer;

// A premultiplied layer of runs of a few pixels that are all opaque, all transparent or all partly
// covered (so the four-at-a-time paths meet each kind and mixed fours), in random colours; with a
// transparent hub like a fan's, its ring has a hole.
PixelBuffer NoisyLayer(int width, int height, std::uint32_t seed, bool withHub) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  PixelBuffer layer(width, height);
  const double hub = withHub ? std::min(width, height) / 5.0 : 0.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inHub = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) < hub;
      const int kind = inHub ? 0 : (x / 6 + 2 * (y / 3) + 1) % 3;
      const auto alpha = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : byte(random));
      layer.At(x, y) = {static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)), alpha};
    }
  }
  platform::Premultiply(layer);
  return layer;
}

// Random pixels, alpha bytes included: the drawing promises to keep a destination's alpha bytes
// whatever they hold.
PixelBuffer NoisySquare(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.At(x, y) = {
          static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
          static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))};
    }
  }
  return pixels;
}

struct PlacedCase {
  const char* name;
  int destWidth, destHeight;
  int layerSide;
  double scale;  // layer pixels per square pixel; above 1.25 four samples per pixel
  // The layer's point on the square's centre, as a share of its side (0.5: its own centre).
  double centreX, centreY;
  double angle1, angle2;
  int weight2;
};

constexpr double kPi = std::numbers::pi;

const PlacedCase kPlacedCases[] = {
    {"one pixel, four samples", 1, 1, 5, 5.0, 0.5, 0.5, 0.0, 0.0, 0},
    {"two pixels enlarged, mixed", 2, 3, 2, 0.5, 0.5, 0.5, 0.3, 1.2, 128},
    {"odd and tiny from a frame", 7, 7, 119, 17.0, 0.5, 0.5, 1.0, 2.0, 256},
    {"enlarged off the centre", 33, 40, 31, 0.9, 0.2, 0.9, -0.7, 0.4, 77},
    {"a quarter turn and a half", 131, 131, 127, 127.0 / 131.0, 0.5, 0.5, kPi / 2, kPi, 200},
    {"at the four-sample limit", 300, 257, 321, 1.25, 0.5, 0.5, 2.9, 2.9, 0},
    {"just above the limit, off the layer", 257, 300, 322, 1.2501, 0.1, 0.05, 2.9, 3.3, 256},
    {"a slight weight", 320, 320, 143, 143.0 / 320.0, 0.5, 0.5, 0.01, 0.02, 1},
    {"full screen, enlarged", 1920, 1080, 960, 960.0 / 1080.0, 0.5, 0.5, 0.5, 5.5, 255},
    {"full screen, shrunk", 1080, 1920, 1500, 1500.0 / 1080.0, 0.5, 0.5, -2.0, 4.0, 100},
};

TEST(LayerDrawingPaths, PlacedLayersMatchInBothModes) {
  for (const PlacedCase& c : kPlacedCases) {
    SCOPED_TRACE(c.name);
    const PixelBuffer layer = NoisyLayer(c.layerSide, c.layerSide, 7, true);
    platform::TLayerPlacement placement;
    placement.Scale = c.scale;
    placement.CentreX = c.centreX * c.layerSide;
    placement.CentreY = c.centreY * c.layerSide;
    placement.Angle1 = c.angle1;
    placement.Angle2 = c.angle2;
    placement.Weight2 = c.weight2;
    placement.Ring = platform::VisibleRing(layer, placement.CentreX, placement.CentreY);

    const PixelBuffer square = NoisySquare(c.destWidth, c.destHeight, 11);
    PixelBuffer vector = square, plain = square;
    platform::CompositeLayerOver(vector, layer, placement);
    platform::plain::CompositeLayerOver(plain, layer, placement);
    EXPECT_GT(CountDifferentPixels(vector, square), 0) << "the layer left the square as it was";
    EXPECT_TRUE(ImagesMatch(plain, vector, "layer_drawing_over"));

    vector = square;
    plain = square;
    platform::DrawLayer(vector, layer, placement);
    platform::plain::DrawLayer(plain, layer, placement);
    EXPECT_GT(CountDifferentPixels(vector, square), 0) << "the layer left the square as it was";
    EXPECT_TRUE(ImagesMatch(plain, vector, "layer_drawing_stored"));
  }
}

TEST(LayerDrawingPaths, OneToOneCompositesMatchWhereverTheyClip) {
  struct Case {
    const char* name;
    int destWidth, destHeight, layerWidth, layerHeight, x, y;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, 1, 1, 0, 0},
      {"odd, sticking out left", 7, 7, 5, 3, -2, 1},
      {"less than four left in a row", 6, 5, 6, 5, 3, 0},
      {"clipped on every side", 100, 100, 131, 167, -10, -5},
      {"full screen", 1920, 1080, 1920, 1080, 0, 0},
      {"wholly outside", 10, 10, 5, 5, 50, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelBuffer layer = NoisyLayer(c.layerWidth, c.layerHeight, 17, false);
    const PixelBuffer square = NoisySquare(c.destWidth, c.destHeight, 19);
    PixelBuffer vector = square, plain = square;
    platform::CompositeOver(vector, layer, c.x, c.y);
    platform::plain::CompositeOver(plain, layer, c.x, c.y);
    EXPECT_TRUE(ImagesMatch(plain, vector, "layer_drawing_one_to_one"));
  }
}

}  // namespace
}  // namespace vf::test
