// Copying a picture out of overlapping layers, each pixel from the topmost layer that holds it.
#include "engine/renderer/layered_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace vf {
namespace {

// A layer's pixels all of one value, its index, so the target shows where each pixel came from.
platform::PixelBuffer Plain(const platform::Rect& area, std::uint8_t index) {
  platform::PixelBuffer pixels(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x)
      pixels.At(x, y) = {index, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  return pixels;
}

TEST(CopyLayers, EachPixelComesFromTheTopmostLayerThatHoldsIt) {
  const struct {
    const char* what;
    std::vector<platform::Rect> areas;  // bottom first
    platform::Rect wanted;
  } cases[] = {
      {"two squares apart over a whole",
       {{0, 0, 40, 20}, {2, 3, 12, 13}, {20, 3, 30, 13}},
       {0, 0, 40, 20}},
      {"squares that overlap, and one beyond the target",
       {{0, 0, 40, 20}, {5, 5, 25, 15}, {15, 0, 50, 25}},
       {0, 0, 40, 20}},
      {"a wanted part, partly outside the target",
       {{0, 0, 40, 20}, {5, 5, 25, 15}},
       {-5, 10, 30, 30}},
      {"no layer under some pixels", {{10, 4, 20, 8}}, {0, 0, 40, 20}},
  };
  constexpr platform::Pixel32 kUntouched{255, 255, 255, 255};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::PixelBuffer> pixels;
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      pixels.push_back(Plain(c.areas[i], static_cast<std::uint8_t>(i)));
    std::vector<TCopyLayer> layers;
    for (std::size_t i = 0; i < c.areas.size(); ++i) layers.push_back({c.areas[i], &pixels[i]});
    platform::PixelBuffer target(40, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) target.At(x, y) = kUntouched;
    CopyLayers(target, c.wanted, layers);

    long wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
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
