#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>

#include "platform/api.h"
#include "platform/window.h"

// The portable window system over SDL2. SDL's event queue is process-wide, so this library alone
// reads it and routes each event by window to the queue of the thread that owns the window; that
// thread's message pump then delivers it. Every SDL call of the library is made under one lock.
// What is exported here is the seam the host's platform library builds its own window and its
// audio on: the same router, the same lock, in the one copy of SDL the process has.
namespace platform::portable {

// A window as the router sees it: it handles its own events and its drag, on its owner's thread.
class VF_PLATFORM_API RoutedWindow {
 public:
  virtual ~RoutedWindow() = default;
  // Called without the lock held; the window may be destroyed by the handlers it calls, so the
  // caller touches nothing of it afterwards.
  virtual void HandleEvent(const SDL_Event& event) = 0;
  // Moves the window after the pointer while a drag runs; false once no drag runs.
  virtual bool TrackDrag() = 0;
  virtual bool Dragging() const = 0;
};

// The one lock around every SDL call. Letting go of it last hands on the events the display
// library read ahead meanwhile, so that they wake their windows' owners (display_watch.h).
class VF_PLATFORM_API SdlMutex {
 public:
  void lock();
  void unlock();
  bool try_lock();

 private:
  std::recursive_mutex FMutex;
};

VF_PLATFORM_API SdlMutex& SdlLock();

// Starts SDL's video the first time it is called (not at library load). False when there is no
// display to put windows on; the reason is told once on standard error.
VF_PLATFORM_API bool EnsureVideo();

// Whether this process has started SDL's video; cheap and lock-free.
bool VideoStarted();

// Where a button came up on the screen, handed to the window just before SDL's own release, which
// tells it only relative to the window as SDL last saw it: a window moved after the pointer needs
// the place itself. user.windowID names the window, user.data1 and data2 carry x and y. Never in
// SDL's own queue.
inline constexpr std::uint32_t kButtonReleasedAt = SDL_LASTEVENT - 1;

VF_PLATFORM_API void RegisterWindow(std::uint32_t windowId, RoutedWindow* window);
// Stops routing the window's events (its object is going away) and says whether the calling
// thread may destroy the window itself. Only its owner may, as on Windows, where DestroyWindow
// fails for another thread's window: the window then stays, which is said on standard error, and
// a debug build stops right there so the wrong call is found.
VF_PLATFORM_API bool UnregisterWindow(std::uint32_t windowId);

// Delivers the calling thread's queued window events, in order, then moves the windows it is
// dragging. Returns the number of events delivered.
std::uint32_t DispatchWindowEvents();

// Moves the events SDL holds to the queues of their windows' owners (the display watch's work).
void RouteEvents();

// What the calling thread's pump has to do for its windows: deliver waiting events, or move a
// dragged window after the pointer.
enum class WindowWork { Idle, Drag, Events };
WindowWork PendingWindowWork();

// The input and window events every kind of window passes on alike: closing, focus, the pointer
// leaving, mouse buttons and motion, keys. False for anything else, which the window handles
// itself or ignores.
VF_PLATFORM_API bool TranslateCommonEvent(const SDL_Event& event, WindowEvent& out);

}  // namespace platform::portable
