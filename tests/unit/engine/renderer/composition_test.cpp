// How a background is composed: the plan of part draws for every placement kind, and the composer
// object over the fixture images (which centre wins, padding from edges only, when it composes).
#include <gtest/gtest.h>

#include "back_end_param.h"

#include <algorithm>

#include "engine/renderer/composition_plan.h"
#include "engine/renderer/fan_background.h"
#include "engine/renderer/imaging_lifetime.h"
#include "support/image_compare.h"

namespace vf {
namespace {

using S = TPartSlot;
using P = TTypePos;

// Builds a layout table indexed by slot; slots left out keep their default layout, and a later
// entry for the same slot overwrites an earlier one. An all-default table plans no draws at all,
// as the last check of the vertical-centre test shows.
TPartLayouts Layout(std::initializer_list<std::pair<TPartSlot, TPartLayout>> parts) {
  TPartLayouts layouts;
  for (const auto& [slot, layout] : parts) layouts[static_cast<std::size_t>(slot)] = layout;
  return layouts;
}

// Keeps the plan's own order, filtered down to one slot.
std::vector<TGPRect> RectsOf(const std::vector<TPartDraw>& draws, TPartSlot slot) {
  std::vector<TGPRect> rects;
  for (const auto& d : draws)
    if (d.Slot == slot) rects.push_back(d.Rect);
  return rects;
}

// std::unique drops only adjacent repeats, so each column's x comes out once only because the plan
// emits all rows of a column before moving to the next column; a row-first order would leave
// repeats and fail the column checks.
std::vector<std::int32_t> Xs(const std::vector<TGPRect>& rects) {
  std::vector<std::int32_t> xs;
  for (const auto& r : rects) xs.push_back(r.X);
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  return xs;
}

// With a 30 x 20 tile the expected starts are every multiple of the tile size up to and including
// the inner size: width 29 gives only 0, width 30 gives 0 and 30, width 90 and 100 both give 0,
// 30, 60, 90, and height 40 gives rows at 0, 20 and 40.
TEST(CompositionPlan, TiledCentreRunsReachThePastTheFarSide) {
  const struct {
    std::int32_t innerW;
    std::vector<std::int32_t> columns;
  } cases[] = {{100, {0, 30, 60, 90}}, {90, {0, 30, 60, 90}}, {29, {0}}, {30, {0, 30}}};
  for (const auto& c : cases) {
    const auto draws = PlanComposition(Layout({{S::Centr, {30, 20, P::tpPart}}}), c.innerW, 40);
    const auto rects = RectsOf(draws, S::Centr);
    EXPECT_EQ(Xs(rects), c.columns) << c.innerW;
    // Every column carries the same three rows, so the total is columns times three.
    EXPECT_EQ(rects.size(), c.columns.size() * 3) << "rows 0, 20, 40 in each column";
    for (const auto& d : draws) EXPECT_FALSE(d.IsSiding) << "tiles are drawn at their own size";
  }
}

// The expected counts fit inner / tile + 1 with C++ division truncating toward zero: -20 / 30 is
// 0, giving one copy, while -40 / 30 is -1, giving none.
TEST(CompositionPlan, NegativeInnerSizesAndTheTruncatingRun) {
  // Left and right edges of 70 or 60 in a 100-wide composition leave -40 or -20 inside.
  for (const auto& [edge, copies] : {std::pair{70, 0u}, {60, 1u}}) {
    const auto parts = Layout({{S::Centr, {30, 30, P::tpHorz}},
                               {S::LeftTopBottom, {edge, 10, P::tpStretch}},
                               {S::RightTopBottom, {edge, 10, P::tpStretch}}});
    const auto centre = RectsOf(PlanComposition(parts, 100, 50), S::Centr);
    ASSERT_EQ(centre.size(), copies) << edge;
    if (copies == 1) {
      // The single copy starts right after the 60-wide left edge and spans the full height of 50,
      // since there are no top or bottom edges and a horizontal centre fills the inner height.
      EXPECT_EQ(centre[0], MakeGPRect(60, 0, 30, 50));
    }
  }
  // A stretched centre then has a width below 1, which the draw itself ignores.
  const auto stretched =
      RectsOf(PlanComposition(Layout({{S::Centr, {30, 30, P::tpStretch}},
                                      {S::LeftTopBottom, {70, 10, P::tpStretch}},
                                      {S::RightTopBottom, {70, 10, P::tpStretch}}}),
                              100, 50),
              S::Centr);
  ASSERT_EQ(stretched.size(), 1u);
  // 100 - 70 - 70; the plan passes the negative width through unchanged.
  EXPECT_EQ(stretched[0].Width, -40);
}

// Padding takes the left and right edge widths and the top and bottom edge heights (8, 5, 9, 6);
// corner sizes never enter it. So 117 - 8 - 9 = 100 and 71 - 5 - 6 = 60. The tiled top edge gets
// 100 / 40 + 1 = 3 tiles and the tiled left edge 60 / 30 + 1 = 3.
TEST(CompositionPlan, EdgesAndCornersInPaintingOrder) {
  const auto parts = Layout({{S::Centr, {10, 10, P::tpStretch}},
                             {S::TopLeftRight, {40, 5, P::tpPart}},
                             {S::BottomLeftRight, {7, 6, P::tpStretch}},
                             {S::LeftTopBottom, {8, 30, P::tpPart}},
                             {S::RightTopBottom, {9, 3, P::tpStretch}},
                             {S::TopLeft, {4, 4, P::tpNone}},
                             {S::TopRight, {5, 5, P::tpNone}},
                             {S::BottomLeft, {6, 6, P::tpNone}},
                             {S::BottomRight, {7, 7, P::tpNone}}});
  const auto draws = PlanComposition(parts, 117, 71);  // inner 100 x 60
  EXPECT_EQ(PaddingOf(parts), (TRect{8, 5, 9, 6}));
  EXPECT_EQ(RectsOf(draws, S::Centr), (std::vector<TGPRect>{{8, 5, 100, 60}}));
  // A tiled edge starts after the neighbouring edge and counts its own tiles.
  EXPECT_EQ(RectsOf(draws, S::TopLeftRight),
            (std::vector<TGPRect>{{8, 0, 40, 5}, {48, 0, 40, 5}, {88, 0, 40, 5}}));
  EXPECT_EQ(RectsOf(draws, S::LeftTopBottom),
            (std::vector<TGPRect>{{0, 5, 8, 30}, {0, 35, 8, 30}, {0, 65, 8, 30}}));
  // Stretched edges span the whole side.
  EXPECT_EQ(RectsOf(draws, S::BottomLeftRight), (std::vector<TGPRect>{{0, 65, 117, 6}}));
  // The right edge sits at 117 - 9 = 108; the bottom edge above sits at 71 - 6 = 65.
  EXPECT_EQ(RectsOf(draws, S::RightTopBottom), (std::vector<TGPRect>{{108, 0, 9, 71}}));
  // The corners come last and cover the ends.
  ASSERT_GE(draws.size(), 4u);
  // The size assertion just before keeps this iterator arithmetic inside the vector.
  const std::vector<TPartDraw> corners(draws.end() - 4, draws.end());
  // Each corner is placed flush with its own corner: top right at 117 - 5 = 112, bottom right at
  // 117 - 7 = 110 and 71 - 7 = 64.
  EXPECT_EQ(corners, (std::vector<TPartDraw>{{S::TopLeft, {0, 0, 4, 4}, true},
                                             {S::TopRight, {112, 0, 5, 5}, true},
                                             {S::BottomLeft, {0, 65, 6, 6}, true},
                                             {S::BottomRight, {110, 64, 7, 7}, true}}));
  // Here even the tiled edges carry the flag, unlike the tiled centre in the first test.
  for (const auto& d : draws) EXPECT_TRUE(d.IsSiding);
}

// A 25-high vertical centre in a height of 60 gets 60 / 25 + 1 = 3 rows, each the full width of
// 80.
TEST(CompositionPlan, VerticalCentreRowsAndCornerOnlyBackgrounds) {
  const auto rows =
      RectsOf(PlanComposition(Layout({{S::Centr, {10, 25, P::tpVert}}}), 80, 60), S::Centr);
  EXPECT_EQ(rows, (std::vector<TGPRect>{{0, 0, 80, 25}, {0, 25, 80, 25}, {0, 50, 80, 25}}));

  const auto corners =
      Layout({{S::TopLeft, {20, 20, P::tpNone}}, {S::BottomRight, {20, 20, P::tpNone}}});
  // Corners alone give no padding, yet both are still planned as draws.
  EXPECT_EQ(PaddingOf(corners), TRect{});
  EXPECT_EQ(PlanComposition(corners, 50, 50).size(), 2u);
  EXPECT_TRUE(PlanComposition(TPartLayouts{}, 50, 50).empty());
}

// The ImagingUser member lives for the whole test body, across every back-end switch a test makes.
class BackgroundTest : public ::testing::TestWithParam<bool> {
 protected:
  ImagingUser imaging;
};

TEST_P(BackgroundTest, FixtureBackgrounds) {
  TFanBackground background(1, 0, 0, GetParam());
  EXPECT_EQ(background.SkinCount(), 2);
  EXPECT_EQ(background.Parts().PosCentr, TTypePos::tpPart) << "the tiled centre is tried first";
  // The constructor only selects parts; the bitmap stays 0 wide until SetSize composes it.
  EXPECT_EQ(background.Bitmap().Width(), 0) << "nothing is composed before SetSize";
  EXPECT_EQ(background.Width(), 0);

  background.SetBackIndex(2);  // corners and edges, no centre
  EXPECT_EQ(background.Parts().PosCentr, TTypePos::tpNone);
  EXPECT_EQ(background.Parts().PosLeftTopBottom, TTypePos::tpPart);
  EXPECT_EQ(background.Parts().PosTopLeftRight, TTypePos::tpStretch);
  // Background 2 has a left edge 3 wide and a top edge 2 high and no right or bottom edge.
  EXPECT_EQ(background.Padding(), (TRect{3, 2, 0, 0})) << "edges only, not the corners";

  background.SetBackIndex(42);  // nothing at all: no error, no padding, a white composition
  EXPECT_EQ(background.Padding(), TRect{});
  // The first pair is the original composition size, the second the area it fills, matching how
  // the background texture test passes them.
  background.SetSize(20, 10, 40, 20);
  const auto pixels = platform::ReadPixels(background.Bitmap().DC(), 0, 0, 40, 20);
  EXPECT_EQ(pixels.At(20, 10).r, 255);
}

// SetBackIndex swaps the parts and padding at once but leaves the bitmap as it was; only SetSize
// recomposes, and it does so even when the sizes have not changed.
TEST_P(BackgroundTest, IndexWriteKeepsTheCompositionUntilSetSize) {
  TFanBackground background(0, 0, 0, GetParam());
  background.SetSize(30, 20, 60, 40);
  const auto composed = platform::ReadPixels(background.Bitmap().DC(), 0, 0, 60, 40);
  background.SetBackIndex(2);
  EXPECT_EQ(background.Padding(), (TRect{3, 2, 0, 0}));
  EXPECT_TRUE(test::ImagesMatch(platform::ReadPixels(background.Bitmap().DC(), 0, 0, 60, 40),
                                composed, "kept_composition"));
  background.SetSize(30, 20, 60, 40);  // the same sizes still compose, now the new parts
  EXPECT_TRUE(test::ImagesDiffer(platform::ReadPixels(background.Bitmap().DC(), 0, 0, 60, 40),
                                 composed, "new_composition"));
}

// Switching back end before any SetSize has nothing to recompose, so the bitmap stays empty and
// nothing throws.
TEST_P(BackgroundTest, BackEndWriteBeforeAnySizeComposesNothing) {
  TFanBackground background(0, 0, 0, GetParam());
  EXPECT_NO_THROW(background.SetIsGdiPlus(!GetParam()));
  EXPECT_EQ(background.IsGdiPlus(), !GetParam());
  EXPECT_EQ(background.Bitmap().Width(), 0);
}

// Instances are named gdiplus and gdi rather than by the bool.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, BackgroundTest, ::testing::Bool(), test::BackEndParamName);

}  // namespace
}  // namespace vf
