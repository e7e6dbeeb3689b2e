/*
 * Stands in for the platform's popup window so tests can read back what the form did to it, and
 * supplies the form with services and scripted input. FakeWindow does nothing on screen: it keeps
 * a copy of each presented frame and counts them, tracks visibility, position and client size, and
 * logs the order of Show, Hide, BringToFront, MoveTo and SetClientSize in Calls. It also stores
 * the last move-drag filter so a test can run it on a proposed rectangle. FakeServices builds a
 * window factory that writes each new window into the caller's pointer, and the event builders
 * make the WindowEvents a test hands to HandleEvent.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/options/form_options.h"
#include "platform/window.h"

// A window that records what the form asks of it, and services that hand the form such windows.
namespace vf::test {

class FakeWindow : public platform::PopupWindow {
 public:
  explicit FakeWindow(platform::PopupWindowStyle style) : Style(style) {}

  void Present(const platform::PixelBuffer& pixels) override {
    // Keeps a copy of the frame so tests can compare pixels after later frames replace it.
    Presented = pixels;
    ++Presents;
  }
  void Show() override {
    Visible = true;
    Calls.push_back("Show");
  }
  void Hide() override {
    Visible = false;
    Calls.push_back("Hide");
  }
  bool IsVisible() const override { return Visible; }
  void BringToFront() override { Calls.push_back("BringToFront"); }
  void MoveTo(int left, int top) override {
    Position = {left, top};
    Calls.push_back("MoveTo");
  }
  void SetClientSize(int width, int height) override {
    // The size goes into Style, so Bounds and the tests' checks of Style see the latest size.
    Style.ClientWidth = width;
    Style.ClientHeight = height;
    Calls.push_back("SetClientSize");
  }
  // Built from Position and the client size: at (10, 20) with 224 by 130 this is {10, 20, 234,
  // 150}.
  platform::Rect Bounds() const override {
    return {Position.X, Position.Y, Position.X + Style.ClientWidth,
            Position.Y + Style.ClientHeight};
  }
  // Nothing moves: the filter is kept so a test can call it the way the system would during a
  // drag.
  void BeginMoveDrag(platform::MoveFilter filter) override {
    Filter = std::move(filter);
    ++MoveDrags;
  }
  void SetCursor(platform::CursorShape shape) override { Cursor = shape; }
  void* NativeHandle() const override { return nullptr; }

  platform::PopupWindowStyle Style;
  platform::PixelBuffer Presented;
  int Presents = 0;
  bool Visible = false;
  std::vector<std::string> Calls;
  platform::Point Position;
  int MoveDrags = 0;
  platform::MoveFilter Filter;
  platform::CursorShape Cursor = platform::CursorShape::Arrow;
};

// Services whose windows are fakes, remembered in `window`; the work area is 0,0 - 1920,1040, and
// every monitor has the display scale of `dpi`.
inline TFormOptions::TServices FakeServices(FakeWindow*& window, int dpi = 96) {
  // The factory captures `window` by reference, so that pointer must outlive the services. The
  // form owns the window through the returned unique_ptr, and `window` only views it. The event
  // handler is dropped, so a test delivers events only by calling HandleEvent itself.
  return {[&window](const platform::PopupWindowStyle& style, platform::WindowEventHandler) {
            auto made = std::make_unique<FakeWindow>(style);
            window = made.get();
            return std::unique_ptr<platform::PopupWindow>(std::move(made));
          },
          [](const platform::Rect&) {
            return platform::Rect{0, 0, 1920, 1040};
          },
          [dpi](platform::Point) { return platform::DisplayScale(dpi); }};
}

// Scripted input in the window's client coordinates.
inline platform::WindowEvent MouseDown(int x, int y,
                                       platform::MouseButton button = platform::MouseButton::Left) {
  platform::WindowEvent e;
  e.Type = platform::WindowEvent::Kind::MouseDown;
  e.Button = button;
  e.Position = {x, y};
  return e;
}
inline platform::WindowEvent MouseUp(int x, int y,
                                     platform::MouseButton button = platform::MouseButton::Left) {
  // Same button and position as a press; only the kind differs.
  platform::WindowEvent e = MouseDown(x, y, button);
  e.Type = platform::WindowEvent::Kind::MouseUp;
  return e;
}
inline platform::WindowEvent MouseMove(int x, int y) {
  platform::WindowEvent e;
  e.Type = platform::WindowEvent::Kind::MouseMove;
  e.Position = {x, y};
  return e;
}
inline platform::WindowEvent KeyDown(platform::Key key, bool shift = false) {
  platform::WindowEvent e;
  e.Type = platform::WindowEvent::Kind::KeyDown;
  e.KeyCode = key;
  e.Shift.Shift = shift;
  return e;
}
// For events that carry no data, such as FocusIn, Paint or CloseRequest.
inline platform::WindowEvent Simple(platform::WindowEvent::Kind kind) {
  platform::WindowEvent e;
  e.Type = kind;
  return e;
}

}  // namespace vf::test
