// A display scale turns lengths laid out at 100 % into whole device pixels: nothing changes at
// 100 %, lengths round to the nearest pixel, lines stay one pixel up to 150 %, boxes of one size
// stay of one size wherever they sit, and fonts are asked for at the scaled size.
#include <gtest/gtest.h>

#include "platform/display_scale.h"

namespace {

using platform::DisplayScale;
using platform::Rect;

TEST(DisplayScale, LengthsLinesBoxesAndFontsAtEachScale) {
  struct Case {
    int dpi, percent;
    int px5, px11, px224, pxMinus7;
    int line1, line2;
  };
  const Case cases[] = {
      {96, 100, 5, 11, 224, -7, 1, 2},    {120, 125, 6, 14, 280, -9, 1, 2},
      {144, 150, 8, 17, 336, -11, 1, 3},  {168, 175, 9, 19, 392, -12, 2, 3},
      {192, 200, 10, 22, 448, -14, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const DisplayScale scale(c.dpi);
    EXPECT_EQ(scale.Percent(), c.percent);
    EXPECT_EQ(scale.Px(5), c.px5);
    EXPECT_EQ(scale.Px(11), c.px11);
    EXPECT_EQ(scale.Px(224), c.px224);
    EXPECT_EQ(scale.Px(-7), c.pxMinus7);
    EXPECT_EQ(scale.Line(1), c.line1);
    EXPECT_EQ(scale.Line(2), c.line2);
    // Three radio buttons of 20 pixels, 25 apart: equal boxes at every scale.
    for (const int left : {143, 168, 193})
      EXPECT_EQ(scale.Box({left, 27, left + 20, 47}).Width(), scale.Px(20));
    const platform::FontSpec font = scale.Font({u"Tahoma", 11, true, false});
    EXPECT_EQ(font.HeightPx, c.px11);
    EXPECT_TRUE(font.Bold);
  }
  EXPECT_EQ(DisplayScale(96).Box({16, 8, 72, 21}), (Rect{16, 8, 72, 21}));
  EXPECT_EQ(DisplayScale(96).Pxf(2.5f), 2.5f);
  // Nonsense from a desktop counts as 100 %.
  for (const int dpi : {0, -96, 5, 100000}) EXPECT_EQ(DisplayScale(dpi), DisplayScale()) << dpi;
}

}  // namespace
