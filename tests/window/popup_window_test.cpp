// Real popup windows on a (virtual) display, driven with real input through the window system:
// what the screen shows, which thread gets the events, and how a drag moves the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/display_scale.h"
#include "platform/message_pump.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/png_encode.h"
#include "support/pump.h"

namespace {

using platform::MouseButton;
using platform::PixelBuffer;
using platform::Point;
using platform::PopupWindow;
using platform::Rect;
using platform::WindowEvent;
using Kind = WindowEvent::Kind;
using namespace std::chrono_literals;

constexpr platform::Pixel32 kFuchsia{255, 0, 255, 255};
constexpr platform::Pixel32 kBlue{230, 140, 20, 255};

platform::PopupWindowStyle OptionsLikeStyle(int width, int height) {
  platform::PopupWindowStyle style;
  style.ClientWidth = width;
  style.ClientHeight = height;
  style.Opacity = 235;
  style.FuchsiaTransparent = true;
  return style;
}

// The calling thread's messages, pumped until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  return vf::test::PumpUntil(done, limit);
}

void PumpFor(std::chrono::milliseconds span) { vf::test::PumpFor(span); }

// Pumps until the screen shows exactly these pixels in the area, for a generous time: a loaded
// machine maps and paints windows late.
bool PumpUntilScreenShows(const Rect& area, const PixelBuffer& expected,
                          std::chrono::milliseconds limit = 8000ms) {
  return PumpUntil(
      [&] {
        return !vf::test::ImagesDiffer(window_test::CaptureScreen(area), expected, "screen",
                                       {0, false});
      },
      limit);
}

PixelBuffer Filled(int width, int height, platform::Pixel32 colour) {
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.At(x, y) = colour;
  }
  return pixels;
}

struct Recorder {
  struct Entry {
    WindowEvent event;
    std::thread::id thread;
  };
  std::vector<Entry> entries;
  platform::WindowEventHandler Handler() {
    return [this](const WindowEvent& e) { entries.push_back({e, std::this_thread::get_id()}); };
  }
  std::vector<WindowEvent> Buttons() const {
    std::vector<WindowEvent> out;
    for (const auto& entry : entries) {
      if (entry.event.Type == Kind::MouseDown || entry.event.Type == Kind::MouseUp) {
        out.push_back(entry.event);
      }
    }
    return out;
  }
  int Count(Kind kind) const {
    int n = 0;
    for (const auto& entry : entries) n += entry.event.Type == kind ? 1 : 0;
    return n;
  }
};

std::unique_ptr<PopupWindow> ShownWindowAt(Point at, Recorder& recorder, int width = 64,
                                           int height = 48) {
  auto window = PopupWindow::Create(OptionsLikeStyle(width, height), recorder.Handler());
  if (!window) return window;
  window->MoveTo(at.X, at.Y);
  window->Present(Filled(width, height, kBlue));
  window->Show();
  // Input goes to the window only once it is on the screen.
  EXPECT_TRUE(
      PumpUntilScreenShows({at.X, at.Y, at.X + width, at.Y + height}, Filled(width, height, kBlue)))
      << "the window never showed";
  return window;
}

// Pumps as a host busy with its frames does, only between them (every 40 ms), until the hand is
// done, so the hand may move, let go and press again between two pumps.
void PumpBetweenFramesUntil(const std::atomic<bool>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 8s;
  while (!done && std::chrono::steady_clock::now() < giveUp) {
    platform::PumpMessages();
    std::this_thread::sleep_for(40ms);
  }
}

// A window shown at `at` with the pointer resting 20, 20 inside it; each press on it goes to
// `onPress` with the window, which may start a drag there, and every other event to `onOther`.
using PressHandler = std::function<void(PopupWindow&, const WindowEvent&)>;
std::unique_ptr<PopupWindow> WindowUnderThePointer(Point at, PressHandler onPress,
                                                   platform::WindowEventHandler onOther = nullptr) {
  auto self = std::make_shared<PopupWindow*>(nullptr);
  auto window =
      PopupWindow::Create(OptionsLikeStyle(64, 48), [self, onPress, onOther](const WindowEvent& e) {
        if (e.Type == Kind::MouseDown && *self != nullptr)
          onPress(**self, e);
        else if (e.Type != Kind::MouseDown && onOther)
          onOther(e);
      });
  if (!window) return window;
  *self = window.get();
  window->MoveTo(at.X, at.Y);
  window->Present(Filled(64, 48, kBlue));
  window->Show();
  EXPECT_TRUE(PumpUntilScreenShows({at.X, at.Y, at.X + 64, at.Y + 48}, Filled(64, 48, kBlue)))
      << "the window never showed";
  const Point rest{at.X + 20, at.Y + 20};
  window_test::MovePointer(rest);
  EXPECT_TRUE(PumpUntil([rest] { return platform::CursorPos() == rest; }));
  return window;
}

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

// Events of a window wait for its own thread's pump, however long other threads pump, and come
// in the order they happened.
TEST(PopupWindow, EventsComeOnlyThroughTheOwnerThreadsPumpInOrder) {
  Recorder recorder;
  auto window = ShownWindowAt({100, 100}, recorder);
  ASSERT_NE(window, nullptr);
  recorder.entries.clear();

  window_test::MovePointer({110, 112});
  window_test::PressButton(MouseButton::Left);
  window_test::ReleaseButton(MouseButton::Left);
  window_test::MovePointer({130, 120});
  window_test::PressButton(MouseButton::Right);
  window_test::ReleaseButton(MouseButton::Right);

  // What must not happen has no event to wait for: another thread pumps for a while.
  std::thread other([] { PumpFor(400ms); });
  other.join();
  EXPECT_TRUE(recorder.entries.empty()) << "another thread's pump delivered this window's events";

  const auto owner = std::this_thread::get_id();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Buttons().size() >= 4; }));
  const auto buttons = recorder.Buttons();
  struct Expected {
    Kind type;
    MouseButton button;
    Point position;
  };
  const Expected expected[] = {{Kind::MouseDown, MouseButton::Left, {10, 12}},
                               {Kind::MouseUp, MouseButton::Left, {10, 12}},
                               {Kind::MouseDown, MouseButton::Right, {30, 20}},
                               {Kind::MouseUp, MouseButton::Right, {30, 20}}};
  ASSERT_EQ(buttons.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i].Type, expected[i].type) << "event " << i;
    EXPECT_EQ(buttons[i].Button, expected[i].button) << "event " << i;
    EXPECT_EQ(buttons[i].Position, expected[i].position) << "event " << i;
  }
  for (const auto& entry : recorder.entries) EXPECT_EQ(entry.thread, owner);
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

std::string ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "Left";
    case MouseButton::Right: return "Right";
    case MouseButton::Middle: return "Middle";
  }
  return "Other";
}

// A press of any button may start a drag; the window then follows the pointer, each proposed
// place going through the filter, until the button is released.
class PopupWindowDrag : public ::testing::TestWithParam<MouseButton> {};

TEST_P(PopupWindowDrag, WindowFollowsThePointerThroughTheFilter) {
  const MouseButton button = GetParam();
  std::vector<Rect> proposals;
  std::atomic<bool> pressed{false};
  std::atomic<bool> proposed{false};
  // Snaps the left edge to x = 300 within 10 pixels, as an edge snap does.
  auto snap = [&](const Rect& r) {
    proposals.push_back(r);
    proposed = true;
    return r.Left > 290 && r.Left < 310 ? Rect{300, r.Top, 300 + r.Width(), r.Bottom} : r;
  };
  auto window = WindowUnderThePointer({100, 100}, [&](PopupWindow& self, const WindowEvent&) {
    pressed = true;
    self.BeginMoveDrag(snap);
  });
  ASSERT_NE(window, nullptr);

  // The user's hand runs on its own, each step waiting for the window to have seen the one
  // before, while this thread pumps (and, on Windows, sits in the system's move loop).
  std::atomic<bool> done{false};
  auto waitFor = [](const std::atomic<bool>& flag) {
    for (int i = 0; i < 300 && !flag; ++i) std::this_thread::sleep_for(10ms);
  };
  std::thread hand([&] {
    window_test::PressButton(button);
    waitFor(pressed);
    std::this_thread::sleep_for(50ms);
    window_test::MovePointer({316, 160});
    waitFor(proposed);
    std::this_thread::sleep_for(50ms);
    window_test::ReleaseButton(button);
    done = true;
  });
  PumpUntil([&] { return done.load(); }, 8000ms);
  hand.join();
  // The release's last move reaches the window through the pump; wait for it, not for a time.
  PumpUntil([&] { return window->Bounds() == Rect{300, 140, 364, 188}; });

  ASSERT_FALSE(proposals.empty()) << "the filter saw no proposed position";
  EXPECT_EQ(proposals.back().Left, 296);
  EXPECT_EQ(proposals.back().Top, 140);
  EXPECT_EQ(window->Bounds(), (Rect{300, 140, 364, 188}));

  // Once released, the pointer moves without the window: a window that followed would have moved
  // within a while, and one that stays gives nothing to wait for.
  window_test::MovePointer({400, 300});
  PumpFor(200ms);
  EXPECT_EQ(window->Bounds(), (Rect{300, 140, 364, 188}));
}

INSTANTIATE_TEST_SUITE_P(AnyButton, PopupWindowDrag,
                         ::testing::Values(MouseButton::Left, MouseButton::Right,
                                           MouseButton::Middle),
                         [](const auto& param) { return ButtonName(param.param); });

// A hand lets go right after its last movement, without waiting for the window to follow: the
// drag still ends exactly where the button came up, and a quick drop near an edge of the work area
// snaps onto it, with every button.
// Negative coordinates count from the screen's right or bottom edge.
struct QuickDrop {
  const char* name;
  Point to;      // where the pointer lets go; the window is pressed 20, 20 from its corner
  Point corner;  // the window's top left corner then, after the 10-pixel snap to the screen's edges
};

void PrintTo(const QuickDrop& drop, std::ostream* out) { *out << drop.name; }

class PopupWindowQuickDrop : public ::testing::TestWithParam<std::tuple<MouseButton, QuickDrop>> {};

TEST_P(PopupWindowQuickDrop, EndsWhereTheButtonCameUp) {
  const auto [button, drop] = GetParam();
  const Rect screen = window_test::ScreenArea();
  const auto onScreen = [&](Point p) {
    return Point{p.X < 0 ? screen.Right + p.X : p.X, p.Y < 0 ? screen.Bottom + p.Y : p.Y};
  };
  const Point to = onScreen(drop.to);
  const Point corner = onScreen(drop.corner);
  const Rect expected{corner.X, corner.Y, corner.X + 64, corner.Y + 48};
  auto snapToScreen = [screen](const Rect& r) {
    int dx = 0, dy = 0;
    if (std::abs(r.Left - screen.Left) < 10)
      dx = screen.Left - r.Left;
    else if (std::abs(r.Right - screen.Right) < 10)
      dx = screen.Right - r.Right;
    if (std::abs(r.Top - screen.Top) < 10)
      dy = screen.Top - r.Top;
    else if (std::abs(r.Bottom - screen.Bottom) < 10)
      dy = screen.Bottom - r.Bottom;
    return Rect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  };
  auto window = WindowUnderThePointer(
      {400, 300}, [&](PopupWindow& self, const WindowEvent&) { self.BeginMoveDrag(snapToScreen); });
  ASSERT_NE(window, nullptr);

  // Three quick steps and the release at once: the hand waits for nothing.
  std::atomic<bool> done{false};
  std::thread hand([&] {
    window_test::PressButton(button);
    std::this_thread::sleep_for(40ms);
    for (int step = 1; step <= 3; ++step) {
      window_test::MovePointer({420 + (to.X - 420) * step / 3, 320 + (to.Y - 320) * step / 3});
      std::this_thread::sleep_for(5ms);
    }
    window_test::ReleaseButton(button);
    done = true;
  });
  PumpBetweenFramesUntil(done);
  hand.join();
  // The window system may place the window a little after the drag has ended.
  PumpUntil([&] { return window->Bounds() == expected; }, 3000ms);
  EXPECT_EQ(window->Bounds(), expected) << drop.name;

  // The drag is over: the pointer moves without the window (pumped for a while, as above).
  window_test::MovePointer({700, 500});
  PumpFor(200ms);
  EXPECT_EQ(window->Bounds(), expected) << drop.name;
}

const QuickDrop kQuickDrops[] = {
    {"Free", {520, 370}, {500, 350}},       {"NearLeft", {26, 200}, {0, 180}},
    {"NearRight", {-49, 200}, {-64, 180}},  {"NearTop", {300, 27}, {280, 0}},
    {"NearBottom", {300, -37}, {280, -48}},
};

INSTANTIATE_TEST_SUITE_P(EveryButtonAndEdge, PopupWindowQuickDrop,
                         ::testing::Combine(::testing::Values(MouseButton::Left, MouseButton::Right,
                                                              MouseButton::Middle),
                                            ::testing::ValuesIn(kQuickDrops)),
                         [](const auto& param) {
                           return ButtonName(std::get<0>(param.param)) +
                                  std::get<1>(param.param).name;
                         });

// A hand that lets go and presses again at once, before the pump has looked, clicks: the drag
// ends at the release, and the second press is the window's own input, not the drag going on.
class PopupWindowPressAfterDrop : public ::testing::TestWithParam<MouseButton> {};

TEST_P(PopupWindowPressAfterDrop, IsAClickWhereTheWindowWasDropped) {
  const MouseButton button = GetParam();
  std::vector<Point> presses;
  std::atomic<int> pressCount{0};
  std::atomic<bool> reached{false};
  bool secondReleased = false;
  auto follow = [&](const Rect& r) {
    if (r.Left == 430 && r.Top == 320) reached = true;
    return r;
  };
  auto window = WindowUnderThePointer(
      {400, 300},
      [&](PopupWindow& self, const WindowEvent& e) {
        presses.push_back(e.Position);
        // Only the first press drags; the window takes the next one as a click.
        if (++pressCount == 1) self.BeginMoveDrag(follow);
      },
      [&](const WindowEvent& e) {
        if (e.Type == Kind::MouseUp && pressCount >= 2) secondReleased = true;
      });
  ASSERT_NE(window, nullptr);

  std::atomic<bool> done{false};
  auto waitFor = [](const auto& ready) {
    for (int i = 0; i < 300 && !ready(); ++i) std::this_thread::sleep_for(10ms);
  };
  std::thread hand([&] {
    window_test::PressButton(button);
    waitFor([&] { return pressCount.load() >= 1; });
    window_test::MovePointer({450, 340});
    waitFor([&] { return reached.load(); });
    std::this_thread::sleep_for(50ms);
    // Up, a little further and down again, all between two pumps; then a move with the button
    // held. The second press lands where the window is before and after the drop, as a display
    // that places windows late may still have it at the old place.
    window_test::ReleaseButton(button);
    window_test::MovePointer({460, 345});
    window_test::PressButton(button);
    std::this_thread::sleep_for(100ms);
    window_test::MovePointer({600, 450});
    std::this_thread::sleep_for(100ms);
    window_test::ReleaseButton(button);
    done = true;
  });
  PumpBetweenFramesUntil(done);
  hand.join();
  // The hand's last release comes after all it did before: once the window has it, the second
  // press and the move with the button held have been dealt with.
  ASSERT_TRUE(PumpUntil([&] { return secondReleased; }, 8000ms))
      << "the second press and its release did not reach the window";

  EXPECT_EQ(window->Bounds(), (Rect{430, 320, 494, 368})) << "the second press moved the window";
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_TRUE(presses[1].X >= 0 && presses[1].X < 64 && presses[1].Y >= 0 && presses[1].Y < 48)
      << "the second press at " << presses[1].X << "," << presses[1].Y;
}

INSTANTIATE_TEST_SUITE_P(AnyButton, PopupWindowPressAfterDrop,
                         ::testing::Values(MouseButton::Left, MouseButton::Right,
                                           MouseButton::Middle),
                         [](const auto& param) { return ButtonName(param.param); });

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
