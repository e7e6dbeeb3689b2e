#pragma once

// What the tests of real popup windows share: a window styled like the options window, shown
// where the screen really shows it, the events it gets, and pumping until something holds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/message_pump.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/pump.h"

namespace popup_window_test {

using platform::PixelBuffer;
using platform::Point;
using platform::PopupWindow;
using platform::Rect;
using platform::WindowEvent;
using Kind = WindowEvent::Kind;
using namespace std::chrono_literals;

inline constexpr platform::Pixel32 kFuchsia{255, 0, 255, 255};
inline constexpr platform::Pixel32 kBlue{230, 140, 20, 255};

inline platform::PopupWindowStyle OptionsLikeStyle(int width, int height) {
  platform::PopupWindowStyle style;
  style.ClientWidth = width;
  style.ClientHeight = height;
  style.Opacity = 235;
  style.FuchsiaTransparent = true;
  return style;
}

// The calling thread's messages, pumped until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  return vf::test::PumpUntil(done, limit);
}

inline void PumpFor(std::chrono::milliseconds span) { vf::test::PumpFor(span); }

// Pumps until the screen shows exactly these pixels in the area, for a generous time: a loaded
// machine maps and paints windows late.
inline bool PumpUntilScreenShows(const Rect& area, const PixelBuffer& expected,
                                 std::chrono::milliseconds limit = 8000ms) {
  return PumpUntil(
      [&] {
        return !vf::test::ImagesDiffer(window_test::CaptureScreen(area), expected, "screen",
                                       {0, false});
      },
      limit);
}

inline PixelBuffer Filled(int width, int height, platform::Pixel32 colour) {
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.At(x, y) = colour;
  }
  return pixels;
}

// Every event of a window, with the thread it was delivered on.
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

// A window of the given size shown at `at`, once the screen shows it.
inline std::unique_ptr<PopupWindow> ShownWindowAt(Point at, Recorder& recorder, int width = 64,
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

}  // namespace popup_window_test
