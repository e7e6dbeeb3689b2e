// An area beyond the largest one is refused at the resize slot before anything is allocated: the
// refusal is reported once, the scene keeps its last good size and the picture goes on unchanged,
// whatever the corner of the size range; no memory limit is needed for any of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "module/failure_report.h"
#include "module/module_export.h"
#include "module/settings_file.h"
#include "module/visual_plugin.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "support/image_compare.h"
#include "support/scratch_folder.h"

namespace vf {
namespace {

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();

struct AreaLimit : ::testing::Test {
  aimp::IVisualPlugin* view = nullptr;
  TAIMP2Visual* plugin = nullptr;
  std::vector<std::string> reports;
  platform::Surface area;

  void SetUp() override {
    SetSettingsFilePathForTesting(
        (test::ScratchFolder("area_limit") / "Vindelux Fan.ini").u16string());
    SetFailureReportSink(
        [this](std::u16string_view line) { reports.push_back(platform::Utf16ToUtf8(line)); });
    AIMP_QueryVisual(&view);
    plugin = TAIMP2Visual::FromInterface(view);
    view->Vtbl->Initialize(view);
    area.SetSize(320, 240);
  }
  void TearDown() override {
    view->Vtbl->Deinitialize(view);
    view->Vtbl->Release(view);
    SetFailureReportSink({});
    SetSettingsFilePathForTesting({});
  }
  platform::PixelBuffer Render() {
    aimp::TAIMPVisualData silence{};
    view->Vtbl->DisplayRender(view, area.DC(), &silence);
    return platform::ReadPixels(area.DC(), 0, 0, area.Width(), area.Height());
  }
};

TEST_F(AreaLimit, LargerAreasAreRefusedOnceAndThePictureGoesOnAtTheLastSize) {
  view->Vtbl->DisplayResize(view, 320, 240);
  const platform::PixelBuffer before = Render();
  // The first case is the smallest refused area, so a broken limit stops the test there rather
  // than at an area whose pages the machine cannot hold.
  const struct {
    std::int32_t width, height;
  } refused[] = {{7680 * 2 + 1, 4320}, {65536, 65536}, {kMax, kMax}, {kMax, 1}, {1, kMax},
                 {kMin, kMax}};
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    view->Vtbl->DisplayResize(view, c.width, c.height);
    ASSERT_NE(plugin->Fans(), nullptr);
    ASSERT_EQ(plugin->Fans()->Width(), 320);
    ASSERT_EQ(plugin->Fans()->Height(), 240);
    EXPECT_EQ(test::CountDifferentPixels(Render(), before), 0);
  }
  ASSERT_EQ(reports.size(), 1u) << "one report for every refusal of the module's load";
  EXPECT_NE(reports[0].find("DisplayResize: an area of more than 66355200 pixels"),
            std::string::npos)
      << reports[0];

  // The largest area itself, and any good size after a refusal, is built as usual.
  view->Vtbl->DisplayResize(view, 7680 * 2, 4320);
  EXPECT_EQ(plugin->Fans()->Width(), 7680 * 2);
  view->Vtbl->DisplayResize(view, 640, 480);
  EXPECT_EQ(plugin->Fans()->Width(), 640);
  EXPECT_EQ(reports.size(), 1u);
}

// Sides of zero or less are drawn as one pixel; they are areas like any other, at every corner.
TEST_F(AreaLimit, SidesOfZeroOrLessAreSmallAreas) {
  const struct {
    std::int32_t width, height;
  } cases[] = {{0, 0}, {kMin, kMin}, {-1, 240}, {kMin, 1000}};
  view->Vtbl->DisplayResize(view, 320, 240);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    view->Vtbl->DisplayResize(view, c.width, c.height);
    ASSERT_NE(plugin->Fans(), nullptr);
    EXPECT_EQ(plugin->Fans()->Width(), std::max(1, c.width));
    EXPECT_EQ(plugin->Fans()->Height(), std::max(1, c.height));
    Render();
  }
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace vf
