// The textured backgrounds at areas larger than their embedded images are drawn at the area's own
// size: as fine-grained as the image is at its own size, and with the same design.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "back_end_param.h"
#include "embedded_image.h"
#include "reference_image.h"
#include "engine/renderer/fan_background.h"
#include "engine/renderer/fan_layout.h"
#include "engine/renderer/image_catalogue.h"
#include "engine/renderer/imaging_lifetime.h"
#include "support/fine_detail.h"
#include "support/luma.h"
#include "engine/textures/background_textures.h"

namespace vf {
namespace {

class FanBackgroundTest : public ::testing::TestWithParam<bool> {
 protected:
  ImagingUser imaging;

  // Background ABack composed for an area as the scene composes it around skin 0's frames.
  platform::PixelBuffer Background(std::int32_t ABack, std::int32_t AWidth,
                                   std::int32_t AHeight) const {
    TFanBackground background(ABack, 0, 0, GetParam());
    const TCompositionSize orig =
        LimitCompositionSize(CalcCompositionSize(119, 119, AWidth, AHeight), AWidth, AHeight);
    background.SetSize(orig.OrigWidth, orig.OrigHeight, AWidth, AHeight);
    return test::Pixels(background.Bitmap());
  }
};

// The mean brightness of each cell of a grid of the given size laid over the picture.
std::vector<double> CellMeans(const platform::PixelBuffer& APicture, int AColumns, int ARows) {
  std::vector<double> sums(static_cast<std::size_t>(AColumns * ARows), 0.0);
  std::vector<int> counts(sums.size(), 0);
  for (int y = 0; y < APicture.Height(); ++y)
    for (int x = 0; x < APicture.Width(); ++x) {
      const auto cell = static_cast<std::size_t>(y * ARows / APicture.Height() * AColumns +
                                                 x * AColumns / APicture.Width());
      sums[cell] += test::Luma(APicture.At(x, y));
      ++counts[cell];
    }
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] /= counts[i];
  return sums;
}

TEST_P(FanBackgroundTest, TexturedBackgroundsAreDrawnAsFineAsTheirImageWithTheSameDesign) {
  const struct {
    std::int32_t back, width, height;
  } cases[] = {{0, 1920, 1080}, {1, 1920, 1080}, {2, 1920, 1080}, {0, 400, 1600}, {2, 640, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "background " << c.back << " at " << c.width << " x " << c.height);
    const platform::PixelBuffer image =
        test::DecodedResource(FormatName(u"CENTR_STRETCH_%d", {c.back}));
    ASSERT_FALSE(image.Empty());
    const platform::PixelBuffer drawn = Background(c.back, c.width, c.height);
    const double imageDetail = test::MeasureFineDetail(image);
    const double drawnDetail = test::MeasureFineDetail(drawn);

    // The design: the drawn background averaged over the image's pixels shows the image's sheen
    // and clouds; its grain averages out, so the image's own grain is what remains between them.
    const std::vector<double> imageCells = CellMeans(image, image.Width(), image.Height());
    const std::vector<double> drawnCells = CellMeans(drawn, image.Width(), image.Height());
    // Set against the image turned upside down, which has its brightness and grain but not its
    // sheen and clouds in their places.
    double difference = 0.0, turned = 0.0;
    const std::size_t cells = imageCells.size();
    for (std::size_t i = 0; i < cells; ++i) {
      difference += std::fabs(imageCells[i] - drawnCells[i]);
      turned += std::fabs(imageCells[cells - 1 - i] - drawnCells[i]);
    }
    difference /= static_cast<double>(cells);
    turned /= static_cast<double>(cells);
    std::printf(
        "background %d at %d x %d: fine detail %.2f (its image %.2f); design off by %.2f "
        "(turned %.2f)\n",
        c.back, c.width, c.height, drawnDetail, imageDetail, difference, turned);
    EXPECT_GT(drawnDetail, 0.6 * imageDetail) << "the grain is as fine as the image's";
    EXPECT_LT(difference, 1.5) << "the design is the image's";
    EXPECT_GT(turned, 2.0 * difference) << "the measure tells another design";
  }
}

TEST_P(FanBackgroundTest, TheTextureDrawnAtItsDesignSizeIsTheImageAndOneColumnMoreIsDrawn) {
  for (int back = 0; back < textures::kTextureCount; ++back) {
    SCOPED_TRACE(::testing::Message() << "background " << back);
    const textures::DesignSize design = textures::TextureDesignSize(back);
    const platform::PixelBuffer image =
        test::DecodedResource(FormatName(u"CENTR_STRETCH_%d", {back}));
    ASSERT_EQ(image.Width(), design.width);
    ASSERT_EQ(image.Height(), design.height);
    const std::vector<std::uint8_t> atDesign =
        textures::DrawTexture(back, design.width, design.height);
    for (int y = 0; y < design.height; ++y)
      for (int x = 0; x < design.width; ++x)
        ASSERT_EQ(image.At(x, y).g, atDesign[static_cast<std::size_t>(y * design.width + x)])
            << "at " << x << ", " << y;

    const int wider = design.width + 1;
    const std::vector<std::uint8_t> texture = textures::DrawTexture(back, wider, design.height);
    const platform::PixelBuffer drawn = Background(back, wider, design.height);
    for (int y = 0; y < design.height; ++y)
      for (int x = 0; x < wider; ++x) {
        const std::uint8_t level = texture[static_cast<std::size_t>(y * wider + x)];
        ASSERT_EQ(drawn.At(x, y), (platform::Pixel32{level, level, level, drawn.At(x, y).a}))
            << "at " << x << ", " << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, FanBackgroundTest, ::testing::Bool(),
                         test::BackEndParamName);

}  // namespace
}  // namespace vf
