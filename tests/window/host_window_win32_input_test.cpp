// The host window of the Windows back end under a real pointer on wine's (virtual) display: the
// system's size loop that a hand on another thread drags, and a real click.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "host_window_win32_support.h"
#include "platform/host_window.h"
#include "platform/message_pump.h"
#include "screen_input.h"

namespace {

using platform::MouseButton;
using platform::Point;
using namespace host_window_win32_test;

// The system's size loop, started as a window starts it from a press in its client area (wine's
// display here has no frames of a window manager to grab): while a hand on its own thread drags
// the pointer, every step reaches the owner as a Resize from inside the loop, and frames are
// asked for meanwhile, and afterwards no more.
TEST(HostWindowWin32, TheSystemsSizeLoopResizesAndAsksForFrames) {
  Recorded r(320, 240);
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  Settle(200);
  const platform::Rect client = r.window->ClientBounds();
  const Point start{client.Right - 3, client.Bottom - 3};
  std::atomic<bool> pressed{false};
  const DWORD owner = GetCurrentThreadId();
  std::thread hand([&] {
    window_test::MovePointer(start);
    window_test::PressButton(MouseButton::Left);
    pressed = true;
    // The hand moves once the loop has begun, from where the loop found the pointer.
    for (int waited = 0; waited < 2000; waited += 5) {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      if (GetGUIThreadInfo(owner, &info) && (info.flags & GUI_INMOVESIZE) != 0) break;
      Sleep(5);
    }
    for (int step = 1; step <= 4; ++step) {
      Sleep(150);
      window_test::MovePointer({start.X + 10 * step, start.Y + 5 * step});
    }
    Sleep(150);
    window_test::ReleaseButton(MouseButton::Left);
  });
  while (!pressed) Sleep(1);
  Settle(50);
  r.events.clear();
  // Returns when the button is released.
  SendMessageW(r.hwnd, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, 0);
  hand.join();
  // The last step's size arrives through the pump: waited for, not guessed.
  SettleUntil([&] {
    const auto sizes = r.Of(Kind::Resize);
    return !sizes.empty() && sizes.back().ClientWidth == 360 && sizes.back().ClientHeight == 260;
  });

  const auto resizes = r.Of(Kind::Resize);
  ASSERT_FALSE(resizes.empty()) << "the drag resized nothing";
  EXPECT_GE(resizes.size(), 2u) << "the steps of the drag did not each reach the owner";
  EXPECT_EQ(resizes.back().ClientWidth, 360);
  EXPECT_EQ(resizes.back().ClientHeight, 260);
  EXPECT_GE(r.Of(Kind::Paint).size(), 3u) << "too few frames asked for during the drag";
  // Out of the loop the owner's own loop runs again: no more frames are asked for.
  r.events.clear();
  Settle(200);
  EXPECT_TRUE(r.Of(Kind::Paint).empty());
}

// A real click through the window system lands at its client position.
TEST(HostWindowWin32, ARealClickArrivesAtItsClientPosition) {
  Recorded r;
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  Settle(200);
  const platform::Rect client = r.window->ClientBounds();
  window_test::MovePointer({client.Left + 123, client.Top + 45});
  window_test::PressButton(MouseButton::Left);
  window_test::ReleaseButton(MouseButton::Left);
  Settle(200);
  const auto downs = r.Of(Kind::MouseDown);
  const auto ups = r.Of(Kind::MouseUp);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].Position, (Point{123, 45}));
  EXPECT_EQ(ups[0].Position, (Point{123, 45}));
}

}  // namespace
