// Win32 popup windows.
// Implemented: a WS_POPUP window with the extended styles topmost, tool window and window edge,
// made layered afterwards for its constant alpha and fuchsia colour key; the kept buffer painted
// on every WM_PAINT; mouse, key, focus and close messages turned into window events; the system's
// own move loop started in-line, with WM_MOVING handing each proposed rectangle to the filter, the
// release of any button ending it and the place of the release applied; the cursor chosen on
// WM_SETCURSOR; per-monitor DPI awareness, the place the system proposes on WM_DPICHANGED taken and
// the new DPI passed on. The module runs no loop of its own: messages come through the thread's
// ordinary message loop.
#include "platform/window.h"

#include <windows.h>
#include <windowsx.h>

#include <memory>
#include <string>
#include <utility>

#include "dpi_awareness.h"
#include "event_window.h"
#include "window_input.h"

namespace platform {
namespace {

using win32::ThisInstance;

constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE combined with a hit on the title bar
constexpr UINT kDpiChanged = 0x02E0;       // WM_DPICHANGED, which older SDK headers lack
// Ends the system's move loop as Enter does; marked so that one arriving after the loop has ended
// by other means is dropped, not taken for a key.
constexpr LPARAM kEndMoveMark = 0x5646;
constexpr UINT_PTR kButtonWatchTimer = 1;
constexpr UINT kButtonWatchMs = 30;
// How long the buttons stay up before the pointer's place is read for a release the loop never
// got: wine answers GetCursorPos from its last input for 100 ms and only then asks the display,
// which alone knows where a pointer that left our windows went.
constexpr DWORD kReleaseSettleMs = 150;

bool AnyButtonHeld() {
  for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if ((GetAsyncKeyState(button) & 0x8000) != 0) return true;
  return false;
}

using win32::PerMonitorAwareScope;

win32::WindowClass gClass(L"VindeluxPopupWindow", 0, false);

// Watches the messages the system's move loop takes for itself, through the thread's message
// filter hook (the loop hands each one to it): the release of a button ends the move at its
// place, Escape cancels it.
class MoveLoopWatch {
 public:
  MoveLoopWatch() : FPrevious(tCurrent) {
    tCurrent = this;
    FHook = SetWindowsHookExW(WH_MSGFILTER, &Filter, nullptr, GetCurrentThreadId());
  }
  ~MoveLoopWatch() {
    if (FHook != nullptr) UnhookWindowsHookEx(FHook);
    tCurrent = FPrevious;
  }
  MoveLoopWatch(const MoveLoopWatch&) = delete;
  MoveLoopWatch& operator=(const MoveLoopWatch&) = delete;

  bool Released() const { return FReleased; }
  bool Cancelled() const { return FCancelled; }
  POINT ReleasedAt() const { return FReleasedAt; }
  // A release the loop never got (it went to another program's window before the loop took the
  // pointer), seen from the buttons' state.
  void ReleasedElsewhere(POINT at) {
    if (FReleased) return;
    FReleased = true;
    FReleasedAt = at;
  }

 private:
  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && tCurrent != nullptr) {
      const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
      switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          if (!tCurrent->FReleased) {
            tCurrent->FReleased = true;
            tCurrent->FReleasedAt = msg.pt;
          }
          break;
        case WM_KEYDOWN:
          if (msg.wParam == VK_ESCAPE) tCurrent->FCancelled = true;
          break;
        default: break;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static thread_local MoveLoopWatch* tCurrent;
  MoveLoopWatch* FPrevious;
  HHOOK FHook = nullptr;
  bool FReleased = false;
  bool FCancelled = false;
  POINT FReleasedAt{};
};

thread_local MoveLoopWatch* MoveLoopWatch::tCurrent = nullptr;

class Win32PopupWindow final : public PopupWindow, private win32::EventWindow {
 public:
  explicit Win32PopupWindow(WindowEventHandler onEvent) : EventWindow(std::move(onEvent)) {}

  ~Win32PopupWindow() override {
    *FAlive = false;
    DestroyOwnWindow();
    gClass.Leave();
  }

  bool Make(const PopupWindowStyle& style) {
    if (!gClass.Use()) return false;
    DWORD exStyle = WS_EX_WINDOWEDGE;
    if (style.TopMost) exStyle |= WS_EX_TOPMOST;
    if (style.NoTaskbarEntry) exStyle |= WS_EX_TOOLWINDOW;
    RECT frame{0, 0, style.ClientWidth, style.ClientHeight};
    AdjustWindowRectEx(&frame, WS_POPUP, FALSE, exStyle);
    // The owner lays the window out at its monitor's scale, so the system must not enlarge it.
    const PerMonitorAwareScope aware;
    const std::wstring title(style.Title.begin(), style.Title.end());
    FWnd = CreateWindowExW(exStyle, gClass.Name(), title.c_str(), WS_POPUP, 0, 0,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           ThisInstance(), static_cast<EventWindow*>(this));
    if (FWnd == nullptr) return false;

    // Opacity and colour key are applied once the window exists, through the layered style.
    if (style.Opacity != 255 || style.FuchsiaTransparent) {
      SetWindowLongW(FWnd, GWL_EXSTYLE,
                     static_cast<LONG>(GetWindowLongW(FWnd, GWL_EXSTYLE) | WS_EX_LAYERED));
      DWORD flags = LWA_ALPHA;
      if (style.FuchsiaTransparent) flags |= LWA_COLORKEY;
      static bool said = false;
      if (!SetLayeredWindowAttributes(FWnd, RGB(255, 0, 255), style.Opacity, flags) && !said) {
        said = true;
        OutputDebugStringW(L"vindelux-platform: no layered window; the window is made plain\n");
      }
    }
    return true;
  }

  void Present(const PixelBuffer& pixels) override { KeepAndPaint(pixels); }

  void Show() override { ShowWindow(FWnd, SW_SHOW); }
  void Hide() override { ShowWindow(FWnd, SW_HIDE); }
  bool IsVisible() const override { return IsWindowVisible(FWnd) != FALSE; }

  void BringToFront() override {
    SetWindowPos(FWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }

  void MoveTo(int left, int top) override {
    const PerMonitorAwareScope aware;
    SetWindowPos(FWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void SetClientSize(int width, int height) override {
    const PerMonitorAwareScope aware;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(FWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(FWnd, GWL_EXSTYLE)));
    SetWindowPos(FWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The owner of a top-level window is set through its parent field, which for a window without
  // WS_CHILD holds the owner.
  void SetOwner(void* nativeOwner) override {
    SetWindowLongPtrW(FWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(nativeOwner));
  }

  Rect Bounds() const override {
    const PerMonitorAwareScope aware;
    RECT r{};
    GetWindowRect(FWnd, &r);
    return {r.left, r.top, r.right, r.bottom};
  }

  void BeginMoveDrag(MoveFilter filter) override {
    // The window may be destroyed while the system's move loop runs inside the call below.
    const std::shared_ptr<bool> alive = FAlive;
    const PerMonitorAwareScope aware;
    FMoveFilter = std::move(filter);
    FMoving = true;
    // The press being handled, and where the window was then.
    const DWORD pressed = GetMessagePos();
    const POINT press{GET_X_LPARAM(pressed), GET_Y_LPARAM(pressed)};
    RECT start{};
    GetWindowRect(FWnd, &start);
    MoveLoopWatch watch;
    FWatch = &watch;
    // The loop waits for a release it may never get: a quick hand lets go before the loop takes
    // the pointer, and the release goes to whatever lies under it. The buttons are watched too.
    FButtonsUpSince = 0;
    SetTimer(FWnd, kButtonWatchTimer, kButtonWatchMs, nullptr);
    ReleaseCapture();
    SendMessageW(FWnd, WM_SYSCOMMAND, kMoveByCaption, 0);
    if (!*alive) return;
    KillTimer(FWnd, kButtonWatchTimer);
    FWatch = nullptr;
    // The loop places the window at its last movement only: a release that came with no movement
    // of its own before it (the window system may fold the last motion into the release) would
    // leave the window short of the hand. The place of the release is applied as the loop would
    // have, through the filter, unless the move was cancelled.
    if (watch.Released() && !watch.Cancelled()) {
      const POINT at = watch.ReleasedAt();
      Rect proposed{start.left + at.x - press.x, start.top + at.y - press.y, 0, 0};
      proposed.Right = proposed.Left + (start.right - start.left);
      proposed.Bottom = proposed.Top + (start.bottom - start.top);
      if (FMoveFilter) proposed = FMoveFilter(proposed);
      if (!(Bounds() == proposed)) MoveTo(proposed.Left, proposed.Top);
    }
    FMoveFilter = nullptr;
    FMoving = false;
  }

  void SetCursor(CursorShape shape) override {
    FCursor = shape;
    POINT pt{};
    if (GetCursorPos(&pt) && WindowFromPoint(pt) == FWnd) ApplyCursor();
  }

  void* NativeHandle() const override { return FWnd; }

 private:
  void ApplyCursor() const {
    ::SetCursor(LoadCursorW(nullptr, FCursor == CursorShape::Hand ? IDC_HAND : IDC_ARROW));
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FWnd, &ps);
    PaintContent(dc);
    EndPaint(FWnd, &ps);
  }

  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (FMoving && (msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)) {
      // The system's move loop ends with the left button only and hands other messages on: the
      // release of the right or middle button that started the move ends it as Enter does, at the
      // place of the release (the loop may not have seen it, when it came before the loop began).
      if (FWatch != nullptr) {
        const DWORD released = GetMessagePos();
        FWatch->ReleasedElsewhere(POINT{GET_X_LPARAM(released), GET_Y_LPARAM(released)});
      }
      EndMoveLoop();
      return 0;
    }
    if (msg == WM_TIMER && wParam == kButtonWatchTimer) {
      if (!FMoving || AnyButtonHeld()) {
        FButtonsUpSince = 0;
      } else if (FButtonsUpSince == 0) {
        FButtonsUpSince = GetTickCount();
      } else if (GetTickCount() - FButtonsUpSince >= kReleaseSettleMs) {
        POINT at{};
        GetCursorPos(&at);
        if (FWatch != nullptr) FWatch->ReleasedElsewhere(at);
        EndMoveLoop();
      }
      return 0;
    }
    // The end of a move loop that had ended already.
    if (msg == WM_KEYDOWN && lParam == kEndMoveMark) return 0;
    if (HandleInput(msg, wParam, lParam)) return 0;
    switch (msg) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
          ApplyCursor();
          return TRUE;
        }
        break;
      case kDpiChanged: {
        // Dragged onto a monitor of another scale: the system proposes a place and size at the
        // new DPI, and the owner lays the window out again and presents it at that size.
        const auto* proposed = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(FWnd, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                     proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
        WindowEvent event;
        event.Type = WindowEvent::Kind::ScaleChange;
        event.Dpi = HIWORD(wParam);
        Raise(event);
        return 0;
      }
      case WM_MOVING:
        if (FMoveFilter) {
          auto* proposed = reinterpret_cast<RECT*>(lParam);
          const Rect moved =
              FMoveFilter({proposed->left, proposed->top, proposed->right, proposed->bottom});
          *proposed = {moved.Left, moved.Top, moved.Right, moved.Bottom};
          return TRUE;
        }
        break;
      default: break;
    }
    return DefWindowProcW(FWnd, msg, wParam, lParam);
  }

  void EndMoveLoop() {
    KillTimer(FWnd, kButtonWatchTimer);
    PostMessageW(FWnd, WM_KEYDOWN, VK_RETURN, kEndMoveMark);
  }

  MoveFilter FMoveFilter;
  bool FMoving = false;  // the system's move loop runs
  MoveLoopWatch* FWatch = nullptr;
  DWORD FButtonsUpSince = 0;  // when the watch first saw every button up, 0 while one is held
  CursorShape FCursor = CursorShape::Arrow;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<PopupWindow> PopupWindow::Create(const PopupWindowStyle& style,
                                                 WindowEventHandler onEvent) {
  if (style.ClientWidth <= 0 || style.ClientHeight <= 0) return nullptr;
  auto window = std::make_unique<Win32PopupWindow>(std::move(onEvent));
  if (!window->Make(style)) return nullptr;
  return window;
}

Point CursorPos() {
  const win32::PerMonitorAwareScope aware;
  POINT pt{};
  GetCursorPos(&pt);
  return {pt.x, pt.y};
}

Rect WorkAreaOf(const Rect& window) {
  const win32::PerMonitorAwareScope aware;
  const RECT r{window.Left, window.Top, window.Right, window.Bottom};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return window;
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

bool EnableNativeWindow(void* nativeWindow, bool enable) {
  const HWND window = static_cast<HWND>(nativeWindow);
  if (window == nullptr || !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  EnableWindow(window, enable ? TRUE : FALSE);
  return true;
}

bool IsNativeWindowEnabled(void* nativeWindow) {
  const HWND window = static_cast<HWND>(nativeWindow);
  return window != nullptr && IsWindow(window) && IsWindowEnabled(window);
}

std::optional<Rect> NativeWindowBounds(void* nativeWindow) {
  const win32::PerMonitorAwareScope aware;
  RECT r{};
  if (nativeWindow == nullptr || !GetWindowRect(static_cast<HWND>(nativeWindow), &r))
    return std::nullopt;
  return Rect{r.left, r.top, r.right, r.bottom};
}

}  // namespace platform
