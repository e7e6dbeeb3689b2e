#pragma once

#include <memory>
#include <string>

#include "platform/api.h"
#include "platform/pixel_buffer.h"
#include "platform/window.h"

// The host's own window, a service of the host's platform library: the module never makes one.
namespace platform {

struct HostWindowStyle {
  std::string Title;  // UTF-8
  int ClientWidth = 0;
  int ClientHeight = 0;
  int Dpi = 0;
};

// A player's main window: a normal top-level window with title bar and a frame the user can drag
// to resize it, and a taskbar entry. Created hidden. Every change of the client size, also while
// the border is being dragged, is a Resize event. Where the window system moves or sizes the
// window in a loop of its own, which holds the thread's loop up (Windows), the window sends a
// Paint event about every 30 ms while that loop runs, so the owner can go on presenting from its
// handler.
class VF_PLATFORM_API HostWindow {
 public:
  // Null when the platform cannot make a window (no display at all).
  static std::unique_ptr<HostWindow> Create(const HostWindowStyle& style,
                                            WindowEventHandler onEvent);
  virtual ~HostWindow() = default;

  // Hands the window its content, at most the client size; the rest of the client area is black.
  // The window keeps a copy and shows it again whenever the system asks.
  virtual void Present(const PixelBuffer& pixels) = 0;
  virtual void Show() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  // The client area on the screen now: its top left corner and its size (Width(), Height()).
  virtual Rect ClientBounds() const = 0;
  virtual void* NativeHandle() const = 0;

 protected:
  HostWindow() = default;
};

}  // namespace platform
