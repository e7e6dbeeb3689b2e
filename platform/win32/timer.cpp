// Win32 timers: window-less SetTimer/KillTimer; the system delivers the ticks through the creating
// thread's message queue. Every tick enters through one small entry point of our own, so a module
// hold released during the tick can be returned after the last instruction of module code: the
// entry point's final jump goes into FreeLibrary, which then returns straight to the system's
// dispatcher, and nothing of the module runs once it is unloaded.
#include "platform/timer.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "dispatch_scope.h"

namespace platform::win32 {
namespace {

struct Timer {
  UINT_PTR id;
  DWORD thread;
  TimerProc proc;
};

std::mutex& TimersLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

TimerProc ProcOf(UINT_PTR id) {
  const std::lock_guard guard(TimersLock());
  const auto& timers = Timers();
  auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) {
    return t.id == id && t.thread == GetCurrentThreadId();
  });
  return it != timers.end() ? it->proc : nullptr;
}

}  // namespace
}  // namespace platform::win32

// Runs one tick and answers the module hold the entry point must still free, or null.
extern "C" HMODULE VF_STDCALL DispatchTimerTick(HWND window, UINT message, UINT_PTR id, DWORD time) asm(
    "vf_timer_dispatch");
// The entry point the system calls (below), and where it finds FreeLibrary.
extern "C" void VF_STDCALL TimerEntry(HWND window, UINT message, UINT_PTR id, DWORD time) asm("vf_timer_entry");
extern "C" {
decltype(&FreeLibrary) FreeLibraryAddress asm("vf_free_library") = &FreeLibrary;
}

extern "C" HMODULE VF_STDCALL DispatchTimerTick(HWND window, UINT message, UINT_PTR id, DWORD time) {
  using namespace platform::win32;
  const platform::TimerProc proc = ProcOf(id);
  if (proc == nullptr) return nullptr;
  BeginDispatch();
  proc(window, message, id, time);
  return EndDispatch();
}

#if defined(__x86_64__)
// The four arguments arrive in registers and go on unchanged; the stack is as it came when the jump
// leaves, so FreeLibrary returns to the dispatcher with its result in the ignored return register.
asm(R"(
  .pushsection .text
  .p2align 4
  .seh_proc vf_timer_entry
vf_timer_entry:
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_endprologue
  call vf_timer_dispatch
  addq $40, %rsp
  testq %rax, %rax
  jz 1f
  movq %rax, %rcx
  jmp *vf_free_library(%rip)
1:
  ret
  .seh_endproc
  .popsection
)");
#elif defined(__i386__)
// stdcall: the callee removes the four arguments (16 bytes). For the jump into FreeLibrary, which
// removes one, the return address moves into the third argument's place and the module handle into
// the fourth's, so FreeLibrary's own return leaves the stack as the dispatcher expects.
asm(R"(
  .pushsection .text
  .p2align 4
vf_timer_entry:
  pushl 16(%esp)
  pushl 16(%esp)
  pushl 16(%esp)
  pushl 16(%esp)
  call vf_timer_dispatch
  testl %eax, %eax
  jz 1f
  movl (%esp), %ecx
  movl %ecx, 12(%esp)
  movl %eax, 16(%esp)
  addl $12, %esp
  jmp *vf_free_library
1:
  ret $16
  .popsection
)");
#else
#error "the timer entry point is written for x86 and x86-64"
#endif

namespace platform {

TimerId SetTimer(std::uint32_t intervalMs, TimerProc proc) {
  if (proc == nullptr) return 0;
  const UINT_PTR id = ::SetTimer(nullptr, 0, intervalMs, &TimerEntry);
  if (id == 0) return 0;
  const std::lock_guard guard(win32::TimersLock());
  auto& timers = win32::Timers();
  // The system may hand out the identifier of a timer that is gone again.
  std::erase_if(timers, [id](const win32::Timer& t) { return t.id == id && t.thread == GetCurrentThreadId(); });
  timers.push_back({id, GetCurrentThreadId(), proc});
  return id;
}

bool KillTimer(TimerId id) {
  if (::KillTimer(nullptr, id) == FALSE) return false;
  const std::lock_guard guard(win32::TimersLock());
  std::erase_if(win32::Timers(), [id](const win32::Timer& t) { return t.id == id && t.thread == GetCurrentThreadId(); });
  return true;
}

}  // namespace platform
