// Squares larger than the fan frames take their frames from the skins' layers at the square's own
// size: which squares do, frames stacked from layers against the frame images they stand for, and
// whole scenes from small to full-screen sizes, as sharp as artwork drawn at their size, against
// reference pictures, on both back ends.
#include "engine/renderer/fan_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "back_end_param.h"
#include "reference_image.h"
#include "engine/renderer/fan_frames.h"
#include "engine/renderer/fans.h"
#include "engine/renderer/imaging_lifetime.h"
#include "support/edge_sharpness.h"

namespace vf {
namespace {

using test::Pixels;

// Frame sides of the shipped skins.
constexpr std::int32_t kFrameSides[] = {119, 127, 143};

// A picture shrunk by a whole factor: each output pixel the mean of AFactor x AFactor.
platform::PixelBuffer Shrunk(const platform::PixelBuffer& APicture, int AFactor) {
  platform::PixelBuffer out(APicture.Width() / AFactor, APicture.Height() / AFactor);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      int b = 0, g = 0, r = 0;
      for (int j = 0; j < AFactor; ++j) {
        for (int i = 0; i < AFactor; ++i) {
          const platform::Pixel32& p = APicture.At(x * AFactor + i, y * AFactor + j);
          b += p.b;
          g += p.g;
          r += p.r;
        }
      }
      const int n = AFactor * AFactor;
      out.At(x, y) = {static_cast<std::uint8_t>((b + n / 2) / n),
                      static_cast<std::uint8_t>((g + n / 2) / n),
                      static_cast<std::uint8_t>((r + n / 2) / n), 255};
    }
  }
  return out;
}

// The mean difference per channel of two pictures of one size.
double MeanDifference(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
  double sum = 0.0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const platform::Pixel32 &p = a.At(x, y), &q = b.At(x, y);
      sum += std::abs(p.b - q.b) + std::abs(p.g - q.g) + std::abs(p.r - q.r);
    }
  }
  return sum / (3.0 * a.Width() * a.Height());
}

// A surface of ASide filled with one grey.
platform::Surface Grey(std::int32_t ASide) {
  platform::Surface surface;
  surface.SetSize(ASide, ASide);
  platform::PixelBuffer grey(ASide, ASide);
  for (int y = 0; y < ASide; ++y)
    for (int x = 0; x < ASide; ++x) grey.At(x, y) = {110, 120, 130, 255};
  platform::WritePixels(surface.DC(), 0, 0, grey);
  return surface;
}

TEST(FanLayersChoice, SquaresLargerThanTheFrameImagesTakeTheLayersOfTheSmallestSideThatCovers) {
  ImagingUser imaging;
  for (std::int32_t skin = 0; skin < 3; ++skin) {
    SCOPED_TRACE(skin);
    const std::int32_t side = kFrameSides[skin];
    ASSERT_TRUE(TFanLayers::Available(skin));
    // One fan in an area narrower than two squares: the square is the area's height.
    TFans fans(skin, 0, 200, side, true);
    ASSERT_EQ(fans.BitmapFrames().Frame1.Width, side);
    EXPECT_EQ(fans.Layers(), nullptr) << "a square as large as the frame images scales them";
    fans.SetSize(200, side + 1);
    ASSERT_EQ(fans.BitmapFrames().Frame1.Width, side + 1);
    ASSERT_NE(fans.Layers(), nullptr) << "a square one pixel larger takes the layers";
    EXPECT_EQ(fans.Layers()->SourceSide(), 480);
    fans.SetLayeredFrames(false);
    EXPECT_EQ(fans.Layers(), nullptr);
  }
  EXPECT_FALSE(TFanLayers::Available(3));
  const std::pair<std::int32_t, std::int32_t> sides[] = {
      {120, 480}, {480, 480}, {481, 960}, {960, 960}, {961, 1920}, {1920, 1920}, {4000, 1920}};
  for (const auto& [square, source] : sides)
    EXPECT_EQ(TFanLayers::SourceSideFor(square), source) << square;
}

class FanLayersTest : public ::testing::TestWithParam<bool> {
 protected:
  ImagingUser imaging;
};

// Frames stacked from layers at twice the frame images' size, shrunk back, show what the frame
// images show: the parts that stand in place and the rotor turned clockwise by the frame's share of
// one blade spacing. The frame three steps on differs far more, so a rotor turned the wrong way or
// too far fails. The light on the rotor is the frame images' at the loop's ends and a mix of the
// rotor turned both ways between them: closest for the six and twelve blades of skins 0 and 1,
// least close halfway round the four paddles of skin 2, whose highlight then fades rather than
// slides.
TEST_P(FanLayersTest, FramesStackedFromLayersShowTheFrameImages) {
  for (std::int32_t skin = 0; skin < 3; ++skin) {
    const TFanFrames frames(skin, GetParam());
    const std::int32_t side = kFrameSides[skin];
    const TFanLayers layers(skin, frames.FramesCount(), TFanLayers::SourceSideFor(2 * side));
    for (const std::int32_t frame : {0, 1, frames.FramesCount() / 2, frames.FramesCount() - 1}) {
      SCOPED_TRACE(::testing::Message() << "skin " << skin << " frame " << frame);
      platform::Surface large = Grey(2 * side);
      layers.DrawBackTo(large.DC(), {TPoint{0, 0}}, 2 * side);
      layers.DrawFrameTo(large.DC(), TPoint{0, 0}, 2 * side, frame);
      const platform::PixelBuffer stacked = Shrunk(Pixels(large), 2);
      auto imaged = [&](std::int32_t index) {
        platform::Surface base = Grey(side);
        frames.GetFrame(index % frames.FramesCount())
            .DrawTo(base.DC(), MakeGPRect(0, 0, side, side), false);
        return Pixels(base);
      };
      const double same = MeanDifference(stacked, imaged(frame));
      const double later = MeanDifference(stacked, imaged(frame + 3));
      EXPECT_LT(same, skin == 2 ? 7.0 : 3.0);
      EXPECT_GT(later, 2.0 * same + 1.0);
    }
  }
}

// Whole scenes from a size where nothing is enlarged to full screen and a tall, narrow window.
// Where the squares are larger than the frame images, the default fan's outlines rise within 2
// pixels, as artwork drawn at that size does, where the same scene scaled from the frame images
// alone rises far more; where they are not, the layers change nothing.
TEST_P(FanLayersTest, ScenesAreAsSharpAsArtworkDrawnAtTheirSize) {
  const struct {
    std::int32_t fan, background, width, height;
    double sharpest;        // the most the outlines may rise, pixels; 0 where nothing is enlarged
    const char* reference;  // a cut around the first fan's outline, or none
  } scenes[] = {{0, 9, 200, 100, 0.0, nullptr},
                {0, 9, 1280, 720, 2.0, nullptr},
                {0, 9, 1920, 1080, 2.0, "sharp_1920x1080_fan0"},
                {0, 9, 3840, 2160, 2.0, nullptr},
                {2, 4, 1920, 1080, 3.2, "sharp_1920x1080_fan2"},
                {1, 9, 400, 1600, 2.0, nullptr}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height << ", fan " << s.fan);
    auto picture = [&](bool layered) {
      TFans fans(s.fan, s.background, 0, 0, GetParam());
      fans.SetLayeredFrames(layered);
      fans.SetSize(s.width, s.height);
      fans.UpdateFan(5, 20);
      platform::Surface target;
      target.SetSize(s.width, s.height);
      fans.DrawTo(target.DC());
      const TFans::TBitmapFrame& first = fans.BitmapFrames().Frame1;
      return std::pair{Pixels(target),
                       MakeGPRect(first.Pos.X, first.Pos.Y, first.Width, first.Height)};
    };
    const auto [sharp, position] = picture(true);
    const platform::PixelBuffer scaled = picture(false).first;
    if (s.sharpest == 0.0) {
      ASSERT_LE(position.Width, kFrameSides[s.fan]);
      EXPECT_TRUE(test::ImagesMatch(sharp, scaled, "layers_unused", {0, false}));
      continue;
    }
    const test::EdgeSharpness measured = test::MeasureEdgeSharpness(sharp);
    const test::EdgeSharpness before = test::MeasureEdgeSharpness(scaled);
    std::printf(
        "%d x %d, fan %d: outlines rise %.2f px (%d edges); scaled from the frame images %.2f px\n",
        s.width, s.height, s.fan, measured.rise, measured.edges, before.rise);
    EXPECT_GT(measured.edges, 100);
    EXPECT_LE(measured.rise, s.sharpest);
    // The plain back end enlarges by repeating pixels, whose steps are sharp however blocky.
    if (GetParam() && s.fan == 0) {
      EXPECT_GT(before.rise, 2.0 * measured.rise) << "the measure tells an enlarged picture";
    }
    if (s.reference) {
      // The upper left of the first fan, its outline, housing and blades, at full size.
      const int side = position.Width * 3 / 8;
      platform::PixelBuffer cut(side, side);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) cut.At(x, y) = sharp.At(position.X + x, position.Y + y);
      EXPECT_TRUE(test::MatchesReference(
          cut, std::string(s.reference) + "_" + test::BackEndName(GetParam())));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, FanLayersTest, ::testing::Bool(), test::BackEndParamName);

}  // namespace
}  // namespace vf
