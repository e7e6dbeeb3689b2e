// Real popup windows on a (virtual) display, driven by a user's hand through the window system
// while other threads run: which thread gets the events, and how a drag moves the window.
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

#include "platform/message_pump.h"
#include "platform/window.h"
#include "popup_window_support.h"
#include "screen_input.h"

namespace {

using platform::MouseButton;
using namespace popup_window_test;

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

// A hand that drops the window and moves on at once, before the window's thread has seen the
// release: the window stays where the button came up, not where the pointer went after. On
// Windows the system's own move loop runs the drag from the press and takes the release itself,
// so a hand on the window's thread could not act during it.
#ifndef _WIN32
TEST(PopupWindowMovedOnDrop, StaysWhereTheButtonCameUp) {
  std::atomic<bool> dragging{false};
  auto window = WindowUnderThePointer({400, 300}, [&](PopupWindow& self, const WindowEvent&) {
    self.BeginMoveDrag(nullptr);
    dragging = true;
  });
  ASSERT_NE(window, nullptr);
  window_test::PressButton(MouseButton::Left);
  ASSERT_TRUE(PumpUntil([&] { return dragging.load(); })) << "the press did not start a drag";
  // Nothing is pumped while the hand moves, lets go and moves on.
  window_test::MovePointer({520, 370});
  window_test::ReleaseButton(MouseButton::Left);
  window_test::MovePointer({700, 520});
  const Rect expected{500, 350, 564, 398};
  PumpUntil([&] { return window->Bounds() == expected; }, 3000ms);
  EXPECT_EQ(window->Bounds(), expected);
}
#endif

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
  // press and the move with the button held have been dealt with. On Windows a release away from
  // a window that holds no capture goes to the window under the pointer, so there the second
  // press is what arrives.
#ifdef _WIN32
  const auto handDealtWith = [&] { return presses.size() >= 2; };
#else
  const auto handDealtWith = [&] { return secondReleased; };
#endif
  ASSERT_TRUE(PumpUntil(handDealtWith, 8000ms))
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

}  // namespace
