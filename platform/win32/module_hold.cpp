// Module holds on Windows: GetModuleHandleEx takes a reference on the module of an address,
// FreeLibrary returns it. A hold released inside a timer tick is returned by the tick's own last
// instruction (timer.cpp), as FreeLibraryAndExitThread does for a thread of the module.
#include "platform/module_hold.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "dispatch_scope.h"

namespace platform::win32 {
namespace {

// Per thread: how deep it is in timer ticks, and the holds released meanwhile. Kept in one locked
// table rather than in thread-local storage, whose per-thread blocks the compiler's run time would
// tie to the module's lifetime.
struct DispatchingThread {
  DWORD thread;
  int depth;
  std::vector<HMODULE> deferred;
};

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::vector<DispatchingThread>& Table() {
  static std::vector<DispatchingThread> table;
  return table;
}

DispatchingThread* Find(DWORD thread) {
  auto& table = Table();
  auto it = std::find_if(table.begin(), table.end(),
                         [thread](const DispatchingThread& t) { return t.thread == thread; });
  return it != table.end() ? &*it : nullptr;
}

}  // namespace

void BeginDispatch() {
  const std::lock_guard guard(TableLock());
  if (DispatchingThread* self = Find(GetCurrentThreadId())) {
    ++self->depth;
    return;
  }
  Table().push_back({GetCurrentThreadId(), 1, {}});
}

HMODULE EndDispatch() {
  std::vector<HMODULE> holds;
  {
    const std::lock_guard guard(TableLock());
    DispatchingThread* self = Find(GetCurrentThreadId());
    if (self == nullptr || --self->depth > 0) return nullptr;
    holds.swap(self->deferred);
    auto& table = Table();
    table.erase(table.begin() + (self - table.data()));
  }
  if (holds.empty()) return nullptr;
  for (auto it = holds.begin(); it + 1 != holds.end(); ++it) FreeLibrary(*it);
  return holds.back();
}

}  // namespace platform::win32

namespace platform {

ModuleHold HoldModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(address),
                          &module))
    return nullptr;
  return module;
}

void ReleaseModuleHold(ModuleHold hold) {
  if (hold == nullptr) return;
  {
    const std::lock_guard guard(win32::TableLock());
    if (win32::DispatchingThread* self = win32::Find(GetCurrentThreadId())) {
      self->deferred.push_back(static_cast<HMODULE>(hold));
      return;
    }
  }
  FreeLibrary(static_cast<HMODULE>(hold));
}

}  // namespace platform
