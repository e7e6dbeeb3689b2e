// Win32 timers: window-less SetTimer/KillTimer; the system delivers the ticks through the creating
// thread's message queue. Every tick enters through one small entry point of our own
// (timer_entry.S), so a module hold released during the tick can be returned after the last
// instruction of module code: the entry point's final jump goes into FreeLibrary, which then
// returns straight to the system's dispatcher, and nothing of the module runs once it is unloaded.
#include "platform/timer.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "dispatch_scope.h"

namespace platform::win32 {
namespace {

struct Timer {
  UINT_PTR id;
  DWORD thread;
  TimerCallback callback;
  void* context;
};

std::mutex& TimersLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

// The calling thread's timer of that identifier, copied, or nothing.
std::optional<Timer> TimerOf(UINT_PTR id) {
  const std::lock_guard guard(TimersLock());
  const auto& timers = Timers();
  auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) {
    return t.id == id && t.thread == GetCurrentThreadId();
  });
  if (it == timers.end()) return std::nullopt;
  return *it;
}

}  // namespace
}  // namespace platform::win32

// Runs one tick and answers the module hold the entry point must still free, or null.
extern "C" HMODULE VF_STDCALL DispatchTimerTick(HWND window, UINT message, UINT_PTR id,
                                                DWORD time) asm("vf_timer_dispatch");
// The entry point the system calls (timer_entry.S), and where it finds FreeLibrary.
extern "C" void VF_STDCALL TimerEntry(HWND window, UINT message, UINT_PTR id,
                                      DWORD time) asm("vf_timer_entry");
extern "C" {
decltype(&FreeLibrary) FreeLibraryAddress asm("vf_free_library") = &FreeLibrary;
}

extern "C" HMODULE VF_STDCALL DispatchTimerTick(HWND, UINT, UINT_PTR id, DWORD) {
  using namespace platform::win32;
  const std::optional<Timer> timer = TimerOf(id);
  if (!timer) return nullptr;
  BeginDispatch();
  timer->callback(timer->context, id);
  return EndDispatch();
}

namespace platform {

TimerId SetTimer(std::uint32_t intervalMs, TimerCallback callback, void* context) {
  if (callback == nullptr) return 0;
  const UINT_PTR id = ::SetTimer(nullptr, 0, intervalMs, &TimerEntry);
  if (id == 0) return 0;
  const std::lock_guard guard(win32::TimersLock());
  auto& timers = win32::Timers();
  // The system may hand out the identifier of a timer that is gone again.
  std::erase_if(timers, [id](const win32::Timer& t) {
    return t.id == id && t.thread == GetCurrentThreadId();
  });
  timers.push_back({id, GetCurrentThreadId(), callback, context});
  return id;
}

bool ResetTimer(TimerId id, std::uint32_t intervalMs) {
  if (!win32::TimerOf(id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Setting a thread's timer again by its identifier replaces its interval and keeps the timer.
  return ::SetTimer(nullptr, id, intervalMs, &TimerEntry) == id;
}

void TickTimerNow(TimerId id) {
  DWORD owner = 0;
  {
    const std::lock_guard guard(win32::TimersLock());
    const auto& timers = win32::Timers();
    auto it = std::find_if(timers.begin(), timers.end(),
                           [id](const win32::Timer& t) { return t.id == id; });
    if (it == timers.end()) return;
    owner = it->thread;
  }
  // The tick a timer of the thread would post: its loop dispatches it to the timer's procedure.
  PostThreadMessageW(owner, WM_TIMER, id, reinterpret_cast<LPARAM>(&TimerEntry));
}

bool KillTimer(TimerId id) {
  if (::KillTimer(nullptr, id) == FALSE) return false;
  const std::lock_guard guard(win32::TimersLock());
  std::erase_if(win32::Timers(), [id](const win32::Timer& t) {
    return t.id == id && t.thread == GetCurrentThreadId();
  });
  return true;
}

}  // namespace platform
