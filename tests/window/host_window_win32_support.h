#pragma once

// What the tests of the Windows back end's host window share: a window with every event it hands
// its owner, and pumping while the display catches up.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/message_pump.h"

namespace host_window_win32_test {

using platform::WindowEvent;
using Kind = WindowEvent::Kind;

// A host window and every event it hands its owner.
struct Recorded {
  std::vector<WindowEvent> events;
  std::unique_ptr<platform::HostWindow> window;
  HWND hwnd = nullptr;

  explicit Recorded(int width = 320, int height = 240, const std::string& title = "Vindelux") {
    platform::HostWindowStyle style;
    style.Title = title;
    style.ClientWidth = width;
    style.ClientHeight = height;
    window =
        platform::HostWindow::Create(style, [this](const WindowEvent& e) { events.push_back(e); });
    if (window) hwnd = static_cast<HWND>(window->NativeHandle());
  }

  std::vector<WindowEvent> Of(Kind kind) const {
    std::vector<WindowEvent> out;
    for (const WindowEvent& e : events) {
      if (e.Type == kind) out.push_back(e);
    }
    return out;
  }
};

// Lets the display catch up: messages pumped for a while.
// Pumps until the condition holds, at most for the given time; true when it held.
inline bool SettleUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
  while (!done()) {
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    platform::PumpMessages();
    Sleep(10);
  }
  return true;
}

inline void Settle(int milliseconds = 300) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
  while (static_cast<int>(end - GetTickCount()) > 0) {
    platform::PumpMessages();
    Sleep(10);
  }
  platform::PumpMessages();
}

}  // namespace host_window_win32_test
