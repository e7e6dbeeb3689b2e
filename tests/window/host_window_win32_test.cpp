// The host window of the Windows back end on wine's (virtual) display: the window it makes, the
// messages it turns into events, what the screen shows of a presented buffer, and full screen.
// (The window under a real pointer: host_window_win32_input_test.cpp.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host_window_win32_support.h"
#include "platform/host_window.h"
#include "platform/message_pump.h"
#include "screen_input.h"

namespace {

using platform::Key;
using platform::MouseButton;
using platform::Point;
using namespace host_window_win32_test;

std::wstring TitleOf(HWND hwnd) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  return text;
}

// A normal top-level window: title bar, sizing border, minimise and maximise boxes, a taskbar
// entry, double clicks; hidden until shown, with the client size asked for and its UTF-8 title.
TEST(HostWindowWin32, IsAFramedResizableWindowWithTheClientSizeAskedFor) {
  Recorded r(321, 203, "Vindelux Fan \xE2\x80\x94 F\xC3\xA4hre");
  ASSERT_NE(r.window, nullptr);
  const auto style = static_cast<DWORD>(GetWindowLongW(r.hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(r.hwnd, GWL_EXSTYLE));
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, DWORD{WS_OVERLAPPEDWINDOW});
  EXPECT_EQ(style & (WS_POPUP | WS_CHILD | WS_VISIBLE), 0u);
  EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), 0u);
  EXPECT_NE(GetClassLongW(r.hwnd, GCL_STYLE) & CS_DBLCLKS, 0u);
  EXPECT_EQ(TitleOf(r.hwnd), L"Vindelux Fan \u2014 F\u00e4hre");

  RECT client{};
  GetClientRect(r.hwnd, &client);
  EXPECT_EQ(client.right, 321);
  EXPECT_EQ(client.bottom, 203);
  EXPECT_TRUE(r.Of(Kind::Resize).empty()) << "the size asked for is no news to the owner";

  r.window->Show();
  EXPECT_TRUE(IsWindowVisible(r.hwnd));
  const platform::Rect bounds = r.window->ClientBounds();
  POINT origin{0, 0};
  ClientToScreen(r.hwnd, &origin);
  EXPECT_EQ(bounds, (platform::Rect{origin.x, origin.y, origin.x + 321, origin.y + 203}));

  r.window->SetTitle("\xC3\x9C");
  EXPECT_EQ(TitleOf(r.hwnd), L"\u00dc");
}

// Every new client size reaches the owner once, synchronously from the window procedure, as it
// does from inside the system's sizing loop; a size met before is not repeated.
TEST(HostWindowWin32, EveryNewClientSizeIsOneResizeEvent) {
  Recorded r;
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  Settle(100);
  r.events.clear();

  window_test::ResizeWindow(r.hwnd, 400, 260);
  ASSERT_EQ(r.Of(Kind::Resize).size(), 1u) << "not delivered during the size change";
  EXPECT_EQ(r.Of(Kind::Resize)[0].ClientWidth, 400);
  EXPECT_EQ(r.Of(Kind::Resize)[0].ClientHeight, 260);
  window_test::ResizeWindow(r.hwnd, 400, 260);
  window_test::ResizeWindow(r.hwnd, 480, 300);
  Settle(100);
  const auto resizes = r.Of(Kind::Resize);
  ASSERT_EQ(resizes.size(), 2u);
  EXPECT_EQ(resizes[1].ClientWidth, 480);
  EXPECT_EQ(resizes[1].ClientHeight, 300);
  EXPECT_EQ(r.window->ClientBounds().Width(), 480);
  EXPECT_EQ(r.window->ClientBounds().Height(), 300);
}

// Mouse and key messages become the events the portable back end makes of the same input: the
// second press of a double click as the double click alone, letters as 'a' to 'z'.
TEST(HostWindowWin32, MouseAndKeyMessagesBecomeTheirEvents) {
  Recorded r;
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  Settle(100);
  r.events.clear();

  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    Kind kind;
    MouseButton button;
    Point position;
    Key key;
    char letter;
    bool shift;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN,
       MK_LBUTTON,
       MAKELPARAM(123, 45),
       Kind::MouseDown,
       MouseButton::Left,
       {123, 45},
       Key::Other,
       0,
       false},
      {WM_LBUTTONUP,
       0,
       MAKELPARAM(124, 46),
       Kind::MouseUp,
       MouseButton::Left,
       {124, 46},
       Key::Other,
       0,
       false},
      {WM_LBUTTONDBLCLK,
       MK_LBUTTON | MK_SHIFT,
       MAKELPARAM(7, 8),
       Kind::DoubleClick,
       MouseButton::Left,
       {7, 8},
       Key::Other,
       0,
       true},
      {WM_RBUTTONDOWN,
       MK_RBUTTON,
       MAKELPARAM(300, 200),
       Kind::MouseDown,
       MouseButton::Right,
       {300, 200},
       Key::Other,
       0,
       false},
      {WM_MOUSEMOVE,
       0,
       MAKELPARAM(10, 20),
       Kind::MouseMove,
       MouseButton::Left,
       {10, 20},
       Key::Other,
       0,
       false},
      {WM_KEYDOWN, VK_SPACE, 0, Kind::KeyDown, MouseButton::Left, {}, Key::Space, 0, false},
      {WM_KEYDOWN, VK_ESCAPE, 0, Kind::KeyDown, MouseButton::Left, {}, Key::Escape, 0, false},
      {WM_KEYDOWN, 'F', 0, Kind::KeyDown, MouseButton::Left, {}, Key::Other, 'f', false},
      {WM_KEYDOWN, 'Q', 0, Kind::KeyDown, MouseButton::Left, {}, Key::Other, 'q', false},
      {WM_KEYDOWN, VK_F1, 0, Kind::KeyDown, MouseButton::Left, {}, Key::Other, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.msg << " " << c.wParam);
    r.events.clear();
    PostMessageW(r.hwnd, c.msg, c.wParam, c.lParam);
    platform::PumpMessages();
    std::vector<WindowEvent> mine;
    for (const WindowEvent& e : r.events) {
      // Wine may send focus or pointer-leave events of its own on the way.
      if (e.Type == c.kind) mine.push_back(e);
    }
    ASSERT_EQ(mine.size(), 1u);
    const WindowEvent& e = mine[0];
    if (c.kind == Kind::KeyDown) {
      EXPECT_EQ(e.KeyCode, c.key);
      EXPECT_EQ(e.Letter, c.letter);
    } else {
      EXPECT_EQ(e.Button, c.button);
      EXPECT_EQ(e.Position, c.position);
      EXPECT_EQ(e.Shift.Shift, c.shift);
    }
  }
}

// Nothing closes by itself: WM_CLOSE is a request the owner answers.
TEST(HostWindowWin32, CloseIsARequestOnly) {
  Recorded r;
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  PostMessageW(r.hwnd, WM_CLOSE, 0, 0);
  Settle(100);
  EXPECT_EQ(r.Of(Kind::CloseRequest).size(), 1u);
  EXPECT_TRUE(IsWindow(r.hwnd));
  EXPECT_TRUE(IsWindowVisible(r.hwnd));
}

platform::PixelBuffer Pattern(int width, int height) {
  platform::PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.At(x, y) = {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3),
                         static_cast<std::uint8_t>(200 - x), 255};
    }
  }
  return pixels;
}

// Where the screen differs from the buffer at 1:1 in its corner and black elsewhere; empty when
// it does not.
std::string FirstDifference(const platform::PixelBuffer& screen,
                            const platform::PixelBuffer& shown) {
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      platform::Pixel32 want{0, 0, 0, 255};
      if (x < shown.Width() && y < shown.Height()) want = shown.At(x, y);
      const platform::Pixel32 got = screen.At(x, y);
      if (got.r != want.r || got.g != want.g || got.b != want.b) {
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.r) +
               "," + std::to_string(got.g) + "," + std::to_string(got.b);
      }
    }
  }
  return {};
}

// The screen shows the presented pixels at 1:1 in the top left corner and black for the rest of
// the client area, also after the window grew, from the copy the window keeps.
TEST(HostWindowWin32, ScreenShowsThePresentedPixelsAndBlackAround) {
  Recorded r(200, 150);
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  // A white frame over the whole client area first: what the smaller one leaves must turn black.
  platform::PixelBuffer white(200, 150);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) white.At(x, y) = {255, 255, 255, 255};
  }
  r.window->Present(white);
  Settle(200);
  const platform::PixelBuffer shown = Pattern(120, 80);
  r.window->Present(shown);
  Settle(300);
  EXPECT_EQ(FirstDifference(window_test::CaptureScreen(r.window->ClientBounds()), shown), "");

  window_test::ResizeWindow(r.hwnd, 260, 190);
  Settle(300);
  EXPECT_EQ(FirstDifference(window_test::CaptureScreen(r.window->ClientBounds()), shown), "");
}

// Full screen: a borderless window over the whole monitor, one Resize to its size; back: the
// frame and the former place and size.
TEST(HostWindowWin32, FullScreenCoversTheMonitorAndGoesBack) {
  Recorded r(320, 240);
  ASSERT_NE(r.window, nullptr);
  r.window->Show();
  Settle(100);
  RECT before{};
  GetWindowRect(r.hwnd, &before);
  r.events.clear();

  r.window->SetFullscreen(true);
  EXPECT_TRUE(r.window->IsFullscreen());
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(r.hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
  RECT full{};
  GetWindowRect(r.hwnd, &full);
  EXPECT_TRUE(EqualRect(&full, &monitor.rcMonitor));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(r.hwnd, GWL_STYLE)) & (WS_CAPTION | WS_THICKFRAME),
            0u);
  const int monitorWidth = monitor.rcMonitor.right - monitor.rcMonitor.left;
  const int monitorHeight = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
  ASSERT_FALSE(r.Of(Kind::Resize).empty());
  EXPECT_EQ(r.Of(Kind::Resize).back().ClientWidth, monitorWidth);
  EXPECT_EQ(r.Of(Kind::Resize).back().ClientHeight, monitorHeight);

  r.window->SetFullscreen(false);
  Settle(100);
  EXPECT_FALSE(r.window->IsFullscreen());
  RECT after{};
  GetWindowRect(r.hwnd, &after);
  EXPECT_TRUE(EqualRect(&after, &before));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(r.hwnd, GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
            DWORD{WS_OVERLAPPEDWINDOW});
  EXPECT_EQ(r.Of(Kind::Resize).back().ClientWidth, 320);
  EXPECT_EQ(r.Of(Kind::Resize).back().ClientHeight, 240);
}

}  // namespace
