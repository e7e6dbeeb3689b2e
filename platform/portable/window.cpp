// Portable popup windows on SDL2 (the host's window is the host platform library's).
// Implemented: borderless, always-on-top, no-taskbar windows; constant opacity; fuchsia cut out by
// a colour-key window shape taken from every presented buffer; presentation through the window's
// software surface, again on every expose; mouse, key, focus and close events delivered by the
// owner thread's message pump; a move drag that keeps the pressed point under the global pointer,
// followed from that pump until every button is up and ending at the place of the release; system
// arrow and hand cursors; the pointer position and the work areas.
// Where the display refuses shapes or opacity, the window is made plain and says so once.
#include "platform/window.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "global_pointer.h"
#include "platform/text.h"
#include "sdl_library.h"
#include "window_system.h"

namespace platform {
namespace {

using portable::Sdl;
using portable::SdlLock;

void SayOnce(bool& said, const char* what) {
  if (said) return;
  said = true;
  std::fprintf(stderr, "vindelux-platform: %s (%s); the window is made without it\n", what,
               Sdl().SDL_GetError());
}

bool gSaidNoShape = false;
bool gSaidNoOpacity = false;

Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    default: return Key::Other;
  }
}

char LetterOf(SDL_Keycode code) {
  return code >= SDLK_a && code <= SDLK_z ? static_cast<char>('a' + (code - SDLK_a)) : '\0';
}

ShiftState ShiftOf(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

bool ButtonOf(Uint8 sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
    default: return false;
  }
}

}  // namespace

namespace portable {

bool TranslateCommonEvent(const SDL_Event& event, WindowEvent& out) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.Type = WindowEvent::Kind::CloseRequest; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.Type = WindowEvent::Kind::FocusIn; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.Type = WindowEvent::Kind::FocusOut; return true;
        case SDL_WINDOWEVENT_LEAVE: out.Type = WindowEvent::Kind::MouseLeave; return true;
        default: return false;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!ButtonOf(event.button.button, out.Button)) return false;
      out.Type = event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown
                                                   : WindowEvent::Kind::MouseUp;
      out.Position = {event.button.x, event.button.y};
      out.Shift = ShiftOf(static_cast<Uint16>(Sdl().SDL_GetModState()));
      return true;
    case SDL_MOUSEMOTION:
      out.Type = WindowEvent::Kind::MouseMove;
      out.Position = {event.motion.x, event.motion.y};
      out.Shift = ShiftOf(static_cast<Uint16>(Sdl().SDL_GetModState()));
      return true;
    case SDL_KEYDOWN:
      out.Type = WindowEvent::Kind::KeyDown;
      out.KeyCode = KeyOf(event.key.keysym.sym);
      out.Letter = LetterOf(event.key.keysym.sym);
      out.Shift = ShiftOf(event.key.keysym.mod);
      return true;
    default: return false;
  }
}

}  // namespace portable

namespace {

using portable::TranslateCommonEvent;

SDL_Cursor* SystemCursor(CursorShape shape) {
  // Made once, kept for the process: SDL frees its cursors when its video stops.
  static SDL_Cursor* arrow = Sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  static SDL_Cursor* hand = Sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  return shape == CursorShape::Hand ? hand : arrow;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { Sdl().SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SdlPopupWindow final : public PopupWindow, public portable::RoutedWindow {
 public:
  SdlPopupWindow(SDL_Window* window, bool shaped, SurfacePtr content, WindowEventHandler onEvent)
      : FWindow(window),
        FId(Sdl().SDL_GetWindowID(window)),
        FShaped(shaped),
        FContent(std::move(content)),
        FOnEvent(std::move(onEvent)) {
    portable::RegisterWindow(FId, this);
  }

  ~SdlPopupWindow() override {
    std::lock_guard guard(SdlLock());
    if (portable::UnregisterWindow(FId)) Sdl().SDL_DestroyWindow(FWindow);
  }

  void Present(const PixelBuffer& pixels) override {
    std::lock_guard guard(SdlLock());
    // The content keeps the window's size; a buffer of another size is cut or padded with black.
    Sdl().SDL_FillRect(FContent.get(), nullptr, 0);
    const int width = std::min(pixels.Width(), FContent->w);
    const int height = std::min(pixels.Height(), FContent->h);
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint8_t*>(FContent->pixels) + y * FContent->pitch;
      std::memcpy(row, pixels.Row(y), static_cast<std::size_t>(width) * sizeof(Pixel32));
    }
    if (FShaped) {
      SDL_WindowShapeMode mode{};
      mode.mode = ShapeModeColorKey;
      mode.parameters.colorKey = SDL_Color{255, 0, 255, 255};
      Sdl().SDL_SetWindowShape(FWindow, FContent.get(), &mode);
    }
    FHasContent = true;
    ShowContent();
  }

  void Show() override {
    std::lock_guard guard(SdlLock());
    Sdl().SDL_ShowWindow(FWindow);
    FVisible = true;
    ShowContent();
  }

  void Hide() override {
    std::lock_guard guard(SdlLock());
    FDrag.active = false;
    Sdl().SDL_HideWindow(FWindow);
    FVisible = false;
  }

  bool IsVisible() const override { return FVisible; }

  void BringToFront() override {
    std::lock_guard guard(SdlLock());
    Sdl().SDL_RaiseWindow(FWindow);
  }

  void MoveTo(int left, int top) override {
    std::lock_guard guard(SdlLock());
    Sdl().SDL_SetWindowPosition(FWindow, left, top);
  }

  void SetClientSize(int width, int height) override {
    if (width <= 0 || height <= 0) return;
    std::lock_guard guard(SdlLock());
    SurfacePtr content(
        Sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!content) return;
    Sdl().SDL_FillRect(content.get(), nullptr, 0);
    FContent = std::move(content);
    FHasContent = false;  // nothing of the old size is shown at the new one
    Sdl().SDL_SetWindowSize(FWindow, width, height);
  }

  Rect Bounds() const override {
    std::lock_guard guard(SdlLock());
    int x = 0, y = 0, w = 0, h = 0;
    Sdl().SDL_GetWindowPosition(FWindow, &x, &y);
    Sdl().SDL_GetWindowSize(FWindow, &w, &h);
    return {x, y, x + w, y + h};
  }

  // SDL has no move loop: the drag starts here and the owner's pump moves the window after the
  // global pointer until no button is held. Any button may hold it.
  void BeginMoveDrag(MoveFilter filter) override {
    std::lock_guard guard(SdlLock());
    Sdl().SDL_CaptureMouse(SDL_FALSE);
    FDrag.active = true;
    FDrag.filter = std::move(filter);
    Sdl().SDL_GetWindowPosition(FWindow, &FDrag.startWindow.X, &FDrag.startWindow.Y);
    // The pressed point stays under the pointer. The pointer may have moved on since the press
    // (a quick hand), so the drag counts from the press itself where the press is known.
    FDrag.startPointer =
        FPress ? Point{FDrag.startWindow.X + FPress->X, FDrag.startWindow.Y + FPress->Y}
               : portable::GlobalPointer().At;
    FDrag.lastPointer = FDrag.startPointer;
    FDrag.buttonUpSince.reset();
  }

  void SetCursor(CursorShape shape) override {
    std::lock_guard guard(SdlLock());
    FCursor = shape;
    // SDL has one cursor for all its windows: it is switched when the pointer is over this one.
    if (Sdl().SDL_GetMouseFocus() == FWindow) Sdl().SDL_SetCursor(SystemCursor(shape));
  }

  void* NativeHandle() const override { return FWindow; }

  void HandleEvent(const SDL_Event& event) override {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      std::lock_guard guard(SdlLock());
      ShowContent();
      return;
    }
    // While the window is dragged it gets no mouse input, as in a system move loop.
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION;
    if (event.type == portable::kButtonReleasedAt) {
      FReleasedAt = Point{static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data1)),
                          static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data2))};
      return;
    }
    if (mouse && FDrag.active) {
      if (event.type == SDL_MOUSEBUTTONUP) EndDragAtRelease();
      return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) FPress = Point{event.button.x, event.button.y};
    if (event.type == SDL_MOUSEBUTTONUP) {
      FPress.reset();
      FReleasedAt.reset();
    }
    if (event.type == SDL_MOUSEMOTION) {
      std::lock_guard guard(SdlLock());
      Sdl().SDL_SetCursor(SystemCursor(FCursor));
    }
    WindowEvent out;
    if (!TranslateCommonEvent(event, out)) return;
    // The handler may destroy this window: nothing of it is used after the call.
    if (FOnEvent) FOnEvent(out);
  }

  bool TrackDrag() override {
    if (!FDrag.active) return false;
    portable::GlobalPointerState now;
    {
      std::lock_guard guard(SdlLock());
      now = portable::GlobalPointer();
    }
    if (now.ButtonHeld) {
      FDrag.buttonUpSince.reset();
      FollowPointer(now.At);
      return true;
    }
    // The button came up: its release tells where, and is on its way. The pointer may be
    // elsewhere by now, as a hand moves on at once. A release that never comes (taken by another
    // program's grab) ends the drag where it is.
    const auto nowTime = std::chrono::steady_clock::now();
    if (!FDrag.buttonUpSince) FDrag.buttonUpSince = nowTime;
    if (nowTime - *FDrag.buttonUpSince < kReleaseWait) return true;
    EndDrag();
    return false;
  }

  bool Dragging() const override { return FDrag.active; }

 private:
  // Called under the lock.
  void ShowContent() {
    if (!FVisible || !FHasContent) return;
    SDL_Surface* surface = Sdl().SDL_GetWindowSurface(FWindow);
    if (surface == nullptr) return;
    Sdl().SDL_BlitSurface(FContent.get(), nullptr, surface, nullptr);
    Sdl().SDL_UpdateWindowSurface(FWindow);
  }

  // The release in the queue ends the drag even where the pump has not looked at the buttons
  // since: a quick hand may already have pressed again, and that press is a click of its own, as
  // after a system move loop, not the drag going on. While nothing is held the pointer is where
  // the button came up; after a new press it may be anywhere, and the window stays where the
  // drag's last movement put it (SDL's button events carry no place of their own).
  // A hand lets go right after its last movement, often before this pump has seen it: the place
  // where the button came up is applied, through the filter, before the drag ends. Where the
  // display did not tell that place, the pointer's place now stands for it.
  void EndDragAtRelease() {
    std::optional<Point> at = std::exchange(FReleasedAt, std::nullopt);
    if (!at) {
      std::lock_guard guard(SdlLock());
      const portable::GlobalPointerState now = portable::GlobalPointer();
      if (!now.ButtonHeld) at = now.At;
    }
    if (at) FollowPointer(*at);
    EndDrag();
  }

  void EndDrag() {
    FDrag.active = false;
    FDrag.filter = nullptr;
    FPress.reset();
  }

  void FollowPointer(Point pointer) {
    if (pointer == FDrag.lastPointer) return;
    FDrag.lastPointer = pointer;
    const int left = FDrag.startWindow.X + pointer.X - FDrag.startPointer.X;
    const int top = FDrag.startWindow.Y + pointer.Y - FDrag.startPointer.Y;
    const Rect size = Bounds();
    Rect proposed{left, top, left + size.Width(), top + size.Height()};
    if (FDrag.filter) proposed = FDrag.filter(proposed);
    MoveTo(proposed.Left, proposed.Top);
  }

  struct Drag {
    bool active = false;
    MoveFilter filter;
    Point startPointer;
    Point startWindow;
    Point lastPointer;
    std::optional<std::chrono::steady_clock::time_point> buttonUpSince;
  };

  // How long a drag whose button came up waits for the release's own event.
  static constexpr std::chrono::milliseconds kReleaseWait{500};

  SDL_Window* FWindow;
  std::uint32_t FId;
  bool FShaped;
  SurfacePtr FContent;
  WindowEventHandler FOnEvent;
  bool FVisible = false;
  bool FHasContent = false;
  CursorShape FCursor = CursorShape::Arrow;
  Drag FDrag;
  std::optional<Point> FPress;       // where a button held now was pressed, in client coordinates
  std::optional<Point> FReleasedAt;  // where the display said the coming release happened
};

}  // namespace

std::unique_ptr<PopupWindow> PopupWindow::Create(const PopupWindowStyle& style,
                                                 WindowEventHandler onEvent) {
  if (style.ClientWidth <= 0 || style.ClientHeight <= 0) return nullptr;
  if (!portable::EnsureVideo()) return nullptr;
  std::lock_guard guard(SdlLock());

  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  if (style.TopMost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (style.NoTaskbarEntry) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;

  SDL_Window* window = nullptr;
  bool shaped = false;
  const std::string title = Utf16ToUtf8(style.Title);
  if (style.FuchsiaTransparent) {
    window =
        Sdl().SDL_CreateShapedWindow(title.c_str(), 0, 0, static_cast<unsigned>(style.ClientWidth),
                                     static_cast<unsigned>(style.ClientHeight), flags);
    shaped = window != nullptr;
    if (!shaped) SayOnce(gSaidNoShape, "the display cuts no window shapes");
  }
  if (window == nullptr) {
    window =
        Sdl().SDL_CreateWindow(title.c_str(), 0, 0, style.ClientWidth, style.ClientHeight, flags);
  }
  if (window == nullptr) {
    std::fprintf(stderr, "vindelux-platform: no window: %s\n", Sdl().SDL_GetError());
    return nullptr;
  }
  // A shaped window is made off screen; it starts at (0, 0) like every other.
  Sdl().SDL_SetWindowPosition(window, 0, 0);
  if (style.Opacity != 255 &&
      Sdl().SDL_SetWindowOpacity(window, static_cast<float>(style.Opacity) / 255.0f) != 0) {
    SayOnce(gSaidNoOpacity, "the display sets no window opacity");
  }

  SurfacePtr content(Sdl().SDL_CreateRGBSurfaceWithFormat(0, style.ClientWidth, style.ClientHeight,
                                                          32, SDL_PIXELFORMAT_XRGB8888));
  if (!content) {
    Sdl().SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::make_unique<SdlPopupWindow>(window, shaped, std::move(content), std::move(onEvent));
}

Point CursorPos() {
  if (!portable::EnsureVideo()) return {};
  std::lock_guard guard(SdlLock());
  return portable::GlobalPointer().At;
}

Rect WorkAreaOf(const Rect& window) {
  // Without a display there is nothing to snap to: the window's own rectangle stands for it.
  if (!portable::EnsureVideo()) return window;
  std::lock_guard guard(SdlLock());
  const int count = Sdl().SDL_GetNumVideoDisplays();
  int best = -1;
  long long bestOverlap = 0;
  long long bestDistance = LLONG_MAX;
  for (int i = 0; i < count; ++i) {
    SDL_Rect b;
    if (Sdl().SDL_GetDisplayBounds(i, &b) != 0) continue;
    const long long overlapW = std::min(window.Right, b.x + b.w) - std::max(window.Left, b.x);
    const long long overlapH = std::min(window.Bottom, b.y + b.h) - std::max(window.Top, b.y);
    const long long overlap = overlapW > 0 && overlapH > 0 ? overlapW * overlapH : 0;
    // Nearest by the gap between the rectangles, as Windows picks the nearest monitor.
    const long long dx = std::max({0LL, static_cast<long long>(b.x) - window.Right,
                                   static_cast<long long>(window.Left) - (b.x + b.w)});
    const long long dy = std::max({0LL, static_cast<long long>(b.y) - window.Bottom,
                                   static_cast<long long>(window.Top) - (b.y + b.h)});
    const long long distance = dx * dx + dy * dy;
    if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
      best = i;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  SDL_Rect area;
  if (best < 0 || Sdl().SDL_GetDisplayUsableBounds(best, &area) != 0) return window;
  return {area.x, area.y, area.x + area.w, area.y + area.h};
}

}  // namespace platform
