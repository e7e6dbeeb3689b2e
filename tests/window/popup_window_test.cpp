// Real popup windows on a (virtual) display: what the screen shows, the window system's close
// request, the desktop's scale and where the pointer and the work area are. (Windows driven by a
// hand's pointer from another thread: popup_window_input_test.cpp.)
#include <gtest/gtest.h>

#include "platform/display_scale.h"
#include "platform/message_pump.h"
#include "platform/window.h"
#include "popup_window_support.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/png_encode.h"

namespace {

using namespace popup_window_test;

// A new window is hidden at the origin with the asked client size; show, hide and move say so.
TEST(PopupWindow, StartsHiddenAtTheOriginAndReportsShowHideAndMoves) {
  Recorder recorder;
  auto window = PopupWindow::Create(OptionsLikeStyle(224, 130), recorder.Handler());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(window->Bounds(), (Rect{0, 0, 224, 130}));

  window->Show();
  EXPECT_TRUE(PumpUntil([&] { return window->IsVisible(); }));
  window->MoveTo(300, 200);
  EXPECT_TRUE(PumpUntil([&] {
    return window->Bounds() == Rect{300, 200, 524, 330};
  })) << "bounds after the move";
  window->Hide();
  EXPECT_TRUE(PumpUntil([&] { return !window->IsVisible(); }));
}

// The screen shows the presented pixels, and where they are fuchsia it shows what lies behind.
TEST(PopupWindow, ScreenShowsThePresentedPixelsWithFuchsiaCutOut) {
  const Rect area{200, 150, 264, 198};
  const PixelBuffer behind = window_test::CaptureScreen(area);

  PixelBuffer content = Filled(area.Width(), area.Height(), kBlue);
  for (int y = 12; y < 36; ++y) {
    for (int x = 16; x < 48; ++x) content.At(x, y) = kFuchsia;
  }
  Recorder recorder;
  auto window =
      PopupWindow::Create(OptionsLikeStyle(area.Width(), area.Height()), recorder.Handler());
  ASSERT_NE(window, nullptr);
  window->MoveTo(area.Left, area.Top);
  window->Present(content);
  window->Show();
  PixelBuffer expected = content;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (expected.At(x, y) == kFuchsia) expected.At(x, y) = behind.At(x, y);
    }
  }
  PumpUntilScreenShows(area, expected);

  const Rect wider{area.Left - 20, area.Top - 20, area.Right + 20, area.Bottom + 20};
  vf::test::WritePngFile("popup_window_screen.png", window_test::CaptureScreen(wider), false);
  // A display without a compositor shows the window opaque, so the pixels are exact.
  EXPECT_TRUE(vf::test::ImagesMatch(window_test::CaptureScreen(area), expected,
                                    "popup_window_cut_out", {0, false}));
}

// A close request from the window system reaches the owner once, and the window stays.
TEST(PopupWindow, CloseRequestIsReportedAndClosesNothing) {
  Recorder recorder;
  auto window = ShownWindowAt({100, 100}, recorder);
  ASSERT_NE(window, nullptr);
  window_test::RequestClose(*window);
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(Kind::CloseRequest) > 0; }));
  // A second request or a close would come within a while; nothing comes to wait for.
  PumpFor(100ms);
  EXPECT_EQ(recorder.Count(Kind::CloseRequest), 1);
  EXPECT_TRUE(window->IsVisible());
}

// The display scale is the desktop's as programs read it, taken anew for each question, and 100 %
// where the desktop gives none or one that makes no sense.
TEST(PopupWindow, DisplayScaleIsTheDesktops) {
  if (!window_test::SetDesktopDpi(0))
    GTEST_SKIP() << "the system's DPI is read when a program starts";
  EXPECT_EQ(platform::DisplayScaleAt({10, 10}).Dpi(), 96);
  for (const int dpi : {120, 144, 192}) {
    window_test::SetDesktopDpi(dpi);
    EXPECT_EQ(platform::DisplayScaleAt({10, 10}).Dpi(), dpi);
  }
  window_test::SetDesktopDpi(0);
  EXPECT_EQ(platform::DisplayScaleAt({10, 10}).Dpi(), 96);
}

// The pointer position is the one the window system has; the work area of a rectangle on or off
// the screen is that of the nearest monitor, here the whole virtual screen (no panels).
TEST(PopupWindow, CursorPosAndWorkAreaComeFromTheWindowSystem) {
  window_test::MovePointer({321, 123});
  PumpUntil([] { return platform::CursorPos() == Point{321, 123}; });
  EXPECT_EQ(platform::CursorPos(), (Point{321, 123}));

  const Rect screen = window_test::ScreenArea();
  const Rect cases[] = {
      {10, 10, 234, 140}, {900, 700, 1124, 830}, {-500, -500, -276, -370}, {5000, 100, 5224, 230}};
  for (const Rect& r : cases) {
    EXPECT_EQ(platform::WorkAreaOf(r), screen) << r.Left << "," << r.Top;
  }
}

}  // namespace
