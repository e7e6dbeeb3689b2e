// Portable window system: lazy loading of SDL and start of its video, one lock around every SDL
// call, and the routing of SDL's process-wide events to the queues of the threads that own the
// windows.
#include "window_system.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dispatch_scope.h"
#include "display_watch.h"
#include "platform/thread.h"
#include "sdl_library.h"
#include "thread_wakeup.h"

namespace platform::portable {
namespace {

struct WindowEntry {
  RoutedWindow* window = nullptr;
  std::thread::id owner;
  ThreadId ownerId = 0;              // the same thread, as its wake-up knows it
  std::uintptr_t displayWindow = 0;  // the window as the display knows it
  bool disabled = false;  // its input and close requests are dropped, as Windows drops them
};

struct WindowSystem {
  SdlMutex lock;
  bool videoTried = false;
  bool videoReady = false;
  std::unordered_map<std::uint32_t, WindowEntry> windows;
  std::unordered_map<std::thread::id, std::deque<SDL_Event>> queues;

  ~WindowSystem() {
    // Give the display connection back at exit; windows still open belong to threads that are
    // gone by now.
    StopDisplayWatch();
    if (videoReady) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

std::atomic<bool> gVideoStarted{false};

bool HasValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::uint32_t WindowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case kButtonReleasedAt: return event.user.windowID;
    default: return 0;  // wheel, text, quit, devices: nothing a popup window uses
  }
}

// What a disabled window does not get.
bool IsInputOrClose(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case kButtonReleasedAt: return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    default: return false;
  }
}

// The registered window whose SDL window is the handle; null when none is. Called under the lock.
WindowEntry* EntryOfNative(WindowSystem& system, void* nativeWindow) {
  if (nativeWindow == nullptr || !VideoStarted()) return nullptr;
  for (auto& [id, entry] : system.windows)
    if (Sdl().SDL_GetWindowFromID(id) == nativeWindow) return &entry;
  return nullptr;
}

// A button release as the display told it becomes the place where it came up, for the window
// it happened in. Called under the lock.
void ReleasePlace(WindowSystem& system, SDL_Event& event) {
  std::uintptr_t displayWindow = 0;
  int x = 0, y = 0;
  if (!ButtonReleaseOf(event, displayWindow, x, y) || displayWindow == 0) return;
  for (const auto& [id, entry] : system.windows) {
    if (entry.displayWindow != displayWindow) continue;
    SDL_Event place{};
    place.type = kButtonReleasedAt;
    place.user.windowID = id;
    place.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(x));
    place.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(y));
    event = place;
    return;
  }
}

// Moves every event SDL holds into the queue of the window's owner. Called under the lock.
void RouteSdlEvents(WindowSystem& system) {
  Sdl().SDL_PumpEvents();
  SDL_Event batch[64];
  for (;;) {
    const int count = Sdl().SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) {
      ReleasePlace(system, batch[i]);
      auto it = system.windows.find(WindowIdOf(batch[i]));
      if (it == system.windows.end()) continue;
      if (it->second.disabled && IsInputOrClose(batch[i])) continue;
      system.queues[it->second.owner].push_back(batch[i]);
    }
  }
}

// Every event that enters SDL's queue, on the thread that caused it (always under the lock, for
// the events of windows): the window's owner wakes to route and deliver it.
int SDLCALL WakeOwnerOf(void*, SDL_Event* event) {
  const std::uint32_t windowId = WindowIdOf(*event);
  if (windowId == 0) return 0;
  auto& system = System();
  const std::lock_guard guard(system.lock);
  auto it = system.windows.find(windowId);
  if (it != system.windows.end()) WakeThreadById(it->second.ownerId);
  return 0;
}

// How deep the calling thread holds the lock.
thread_local int tSdlLockDepth = 0;

}  // namespace

void SdlMutex::lock() {
  FMutex.lock();
  ++tSdlLockDepth;
}

bool SdlMutex::try_lock() {
  if (!FMutex.try_lock()) return false;
  ++tSdlLockDepth;
  return true;
}

void SdlMutex::unlock() {
  if (tSdlLockDepth == 1 && VideoStarted()) {
    // The events it hands on come back through this lock, one level deeper.
    TakeEventsReadAhead();
  }
  --tSdlLockDepth;
  FMutex.unlock();
}

SdlMutex& SdlLock() { return System().lock; }

void RouteEvents() {
  auto& system = System();
  const std::lock_guard guard(system.lock);
  RouteSdlEvents(system);
}

bool VideoStarted() { return gVideoStarted.load(std::memory_order_acquire); }

bool EnsureVideo() {
  auto& system = System();
  std::lock_guard guard(system.lock);
  if (system.videoTried) return system.videoReady;
  system.videoTried = true;

  // Without a display SDL would try the console's own screen (KMS/DRM) and take it from whoever
  // uses it; a library must not do that. A driver named explicitly (offscreen, dummy) is honoured.
  if (!HasValue("SDL_VIDEODRIVER") && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "vindelux-platform: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "windows are not made\n");
    return false;
  }
  if (LoadSdl() == nullptr) return false;
  // A library keeps the process as it found it: no signal handlers, the screen saver allowed.
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Plain software presentation: the windows are small, and shapes apply to them directly.
  Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click on an inactive window is a click, as on Windows.
  Sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "vindelux-platform: no window system: %s\n", Sdl().SDL_GetError());
    return false;
  }
  Sdl().SDL_StopTextInput();
  Sdl().SDL_AddEventWatch(WakeOwnerOf, nullptr);
  // The display's own events, for the place where a button came up (ReleasePlace).
  Sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  system.videoReady = true;
  gVideoStarted.store(true, std::memory_order_release);
  return true;
}

void RegisterWindow(std::uint32_t windowId, RoutedWindow* window) {
  auto& system = System();
  std::lock_guard guard(system.lock);
  SDL_Window* native = Sdl().SDL_GetWindowFromID(windowId);
  system.windows[windowId] = {window, std::this_thread::get_id(), CurrentThreadId(),
                              DisplayWindowOf(native)};
  WatchDisplayOf(native);
}

bool UnregisterWindow(std::uint32_t windowId) {
  auto& system = System();
  bool own = true;
  {
    std::lock_guard guard(system.lock);
    auto it = system.windows.find(windowId);
    if (it == system.windows.end()) return true;
    own = it->second.owner == std::this_thread::get_id();
    system.windows.erase(it);
  }
  if (!own) {
    std::fprintf(stderr,
                 "vindelux-platform: a window was destroyed from a thread other than its own;"
                 " the window stays, as Windows keeps it\n");
    assert(own && "a window may be destroyed only by the thread that made it");
  }
  return own;
}

std::uint32_t DispatchWindowEvents() {
  if (!VideoStarted()) return 0;
  auto& system = System();
  const auto self = std::this_thread::get_id();
  std::deque<SDL_Event> mine;
  std::vector<std::uint32_t> dragging;
  {
    std::lock_guard guard(system.lock);
    RouteSdlEvents(system);
    auto it = system.queues.find(self);
    if (it != system.queues.end()) {
      mine.swap(it->second);
      system.queues.erase(it);
    }
  }

  std::uint32_t delivered = 0;
  for (const SDL_Event& event : mine) {
    // A handler may have destroyed this or another window, so each event finds its window anew.
    RoutedWindow* window = nullptr;
    {
      std::lock_guard guard(system.lock);
      auto it = system.windows.find(WindowIdOf(event));
      if (it != system.windows.end()) window = it->second.window;
    }
    if (window == nullptr) continue;
    const DispatchScope dispatching;
    window->HandleEvent(event);
    ++delivered;
  }

  {
    std::lock_guard guard(system.lock);
    for (const auto& [id, entry] : system.windows) {
      if (entry.owner == self && entry.window->Dragging()) dragging.push_back(id);
    }
  }
  for (std::uint32_t id : dragging) {
    RoutedWindow* window = nullptr;
    {
      std::lock_guard guard(system.lock);
      auto it = system.windows.find(id);
      if (it != system.windows.end()) window = it->second.window;
    }
    if (window != nullptr) window->TrackDrag();
  }
  return delivered;
}

WindowWork PendingWindowWork() {
  if (!VideoStarted()) return WindowWork::Idle;
  auto& system = System();
  const auto self = std::this_thread::get_id();
  std::lock_guard guard(system.lock);
  RouteSdlEvents(system);
  auto it = system.queues.find(self);
  if (it != system.queues.end() && !it->second.empty()) return WindowWork::Events;
  for (const auto& [id, entry] : system.windows) {
    if (entry.owner == self && entry.window->Dragging()) return WindowWork::Drag;
  }
  return WindowWork::Idle;
}

}  // namespace platform::portable

namespace platform {

bool EnableNativeWindow(void* nativeWindow, bool enable) {
  auto& system = portable::System();
  std::lock_guard guard(system.lock);
  // The router drops what arrives from now on; what the owner's queue holds already was sent
  // before, as on Windows.
  portable::WindowEntry* entry = portable::EntryOfNative(system, nativeWindow);
  if (entry == nullptr) return false;
  entry->disabled = !enable;
  return true;
}

bool IsNativeWindowEnabled(void* nativeWindow) {
  auto& system = portable::System();
  std::lock_guard guard(system.lock);
  const portable::WindowEntry* entry = portable::EntryOfNative(system, nativeWindow);
  return entry != nullptr && !entry->disabled;
}

std::optional<Rect> NativeWindowBounds(void* nativeWindow) {
  auto& system = portable::System();
  std::lock_guard guard(system.lock);
  if (portable::EntryOfNative(system, nativeWindow) == nullptr) return std::nullopt;
  auto* window = static_cast<SDL_Window*>(nativeWindow);
  int x = 0, y = 0, w = 0, h = 0;
  portable::Sdl().SDL_GetWindowPosition(window, &x, &y);
  portable::Sdl().SDL_GetWindowSize(window, &w, &h);
  return Rect{x, y, x + w, y + h};
}

// SDL keeps state per thread (its last error, for one) that it frees only at SDL's own threads'
// end; a thread of ours that ever called it lets go of it here.
void ReleaseThreadState() {
  if (!portable::VideoStarted()) return;
  std::lock_guard guard(portable::SdlLock());
  portable::Sdl().SDL_TLSCleanup();
}

}  // namespace platform
