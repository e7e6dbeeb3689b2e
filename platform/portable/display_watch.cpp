// X11 display watch: a thread asleep in poll() on SDL's connection to the X server, routing what
// arrives to the owners of the windows, and the check for events the library read ahead.
#include "display_watch.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/thread.h"
#include "sdl_library.h"
#include "window_system.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::portable {
namespace {

struct DisplayWatch {
  bool tried = false;
  Display* display = nullptr;  // read under the window system's lock only
  int stopEvent = -1;
  std::thread thread;
  // False once a display that cannot be watched is in use.
  std::atomic<bool> wakesWaiters{true};

  void Stop() {
    if (!thread.joinable()) return;
    const std::uint64_t one = 1;
    if (::write(stopEvent, &one, sizeof one) != sizeof one) std::perror("vindelux-platform");
    thread.join();
    ::close(stopEvent);
    stopEvent = -1;
    display = nullptr;
  }
  // At exit, when it goes before the window system does.
  ~DisplayWatch() { Stop(); }
};

DisplayWatch& Watch() {
  static DisplayWatch watch;
  return watch;
}

// Looked up here alone: its header brings Xlib's macros, which the rest of the library keeps
// out. SDL is loaded for every library to see.
using GetWindowWMInfo = decltype(&::SDL_GetWindowWMInfo);
GetWindowWMInfo WindowInfoFunction() {
  static const auto function =
      reinterpret_cast<GetWindowWMInfo>(dlsym(RTLD_DEFAULT, "SDL_GetWindowWMInfo"));
  return function;
}

void Serve(int connection, int stopEvent) {
  NameCurrentThread("vf-display");
  for (;;) {
    pollfd watched[2] = {{connection, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[1].revents != 0) break;
    // The server went away: the windows' owners find out at their next call to SDL.
    if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      Watch().wakesWaiters.store(false, std::memory_order_release);
      break;
    }
    if ((watched[0].revents & POLLIN) != 0) RouteEvents();
  }
  const std::lock_guard guard(SdlLock());
  Sdl().SDL_TLSCleanup();
}

}  // namespace

void WatchDisplayOf(SDL_Window* window) {
  auto& watch = Watch();
  if (watch.tried || window == nullptr) return;
  watch.tried = true;
  const auto getInfo = WindowInfoFunction();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (getInfo == nullptr || !getInfo(window, &info)) {
    watch.wakesWaiters.store(false, std::memory_order_release);
    return;
  }
  if (info.subsystem != SDL_SYSWM_X11) {
    // Offscreen and dummy windows get nothing but what SDL's own calls send them.
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    const bool selfContained = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
    if (!selfContained) watch.wakesWaiters.store(false, std::memory_order_release);
    return;
  }
  watch.stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (watch.stopEvent < 0) {
    watch.wakesWaiters.store(false, std::memory_order_release);
    return;
  }
  watch.display = info.info.x11.display;
  watch.thread = std::thread(Serve, ConnectionNumber(watch.display), watch.stopEvent);
}

bool DisplayWakesWaiters() { return Watch().wakesWaiters.load(std::memory_order_acquire); }

void TakeEventsReadAhead() {
  Display* display = Watch().display;
  if (display != nullptr && XEventsQueued(display, QueuedAlready) > 0) Sdl().SDL_PumpEvents();
}

void StopDisplayWatch() { Watch().Stop(); }

std::uintptr_t DisplayWindowOf(SDL_Window* window) {
  const auto getInfo = WindowInfoFunction();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || getInfo == nullptr || !getInfo(window, &info)) return 0;
  if (info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<std::uintptr_t>(info.info.x11.window);
}

bool ButtonReleaseOf(const SDL_Event& event, std::uintptr_t& displayWindow, int& x, int& y) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return false;
  if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& raw = event.syswm.msg->msg.x11.event;
  // The wheel's steps come as buttons 4 to 7 and end no press.
  if (raw.type != ButtonRelease || raw.xbutton.button > Button3) return false;
  displayWindow = static_cast<std::uintptr_t>(raw.xbutton.window);
  x = raw.xbutton.x_root;
  y = raw.xbutton.y_root;
  return true;
}

}  // namespace platform::portable
