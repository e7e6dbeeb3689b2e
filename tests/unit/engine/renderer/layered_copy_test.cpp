// Copying a picture out of overlapping layers, each pixel from the topmost layer that holds it.
#include "engine/renderer/layered_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace vf {
namespace {

// A layer's pixels: its index and each pixel's place in it, so the target shows where each pixel
// came from.
platform::PixelBuffer Plain(const platform::Rect& area, std::uint8_t index) {
  platform::PixelBuffer pixels(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x)
      pixels.At(x, y) = {index, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4)};
  return pixels;
}

TEST(CopyLayers, EachPixelComesFromTheTopmostLayerThatHoldsIt) {
  const struct {
    const char* what;
    int width, height;
    std::vector<platform::Rect> areas;  // bottom first
    platform::Rect wanted;
  } cases[] = {
      {"two squares apart over a whole",
       40,
       20,
       {{0, 0, 40, 20}, {2, 3, 12, 13}, {20, 3, 30, 13}},
       {0, 0, 40, 20}},
      {"squares that overlap, and one beyond the target",
       40,
       20,
       {{0, 0, 40, 20}, {5, 5, 25, 15}, {15, 0, 50, 25}},
       {0, 0, 40, 20}},
      {"a wanted part, partly outside the target",
       40,
       20,
       {{0, 0, 40, 20}, {5, 5, 25, 15}},
       {-5, 10, 30, 30}},
      {"no layer under some pixels", 40, 20, {{10, 4, 20, 8}}, {0, 0, 40, 20}},
      // Written around the caches, in runs that start and end off the stores' 16-byte steps.
      {"a target larger than the caches",
       2101,
       2000,
       {{0, 0, 2101, 2000}, {1, 3, 1004, 1990}, {1003, 7, 2098, 1995}},
       {0, 0, 2101, 2000}},
  };
  constexpr platform::Pixel32 kUntouched{255, 255, 255, 255};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::PixelBuffer> pixels;
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      pixels.push_back(Plain(c.areas[i], static_cast<std::uint8_t>(i)));
    std::vector<TCopyLayer> layers;
    for (std::size_t i = 0; i < c.areas.size(); ++i) layers.push_back({c.areas[i], &pixels[i]});
    platform::PixelBuffer target(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) target.At(x, y) = kUntouched;
    CopyLayers(target, c.wanted, layers);

    long wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        platform::Pixel32 expected = kUntouched;
        const bool wanted =
            x >= c.wanted.Left && x < c.wanted.Right && y >= c.wanted.Top && y < c.wanted.Bottom;
        for (std::size_t i = 0; wanted && i < c.areas.size(); ++i) {
          const platform::Rect& a = c.areas[i];
          if (x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom)
            expected = pixels[i].At(x - a.Left, y - a.Top);
        }
        wrong += target.At(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace vf
