// Portable thread wake-ups: one per thread that waits or is woken, found by the thread's
// identifier, so that a window event or handed-over work can end its owner's wait.
#include "thread_wakeup.h"

#include <unordered_map>
#include <utility>

#include "platform/message_pump.h"

namespace platform::portable {
namespace {

struct WakeupRegistry {
  std::mutex lock;
  std::unordered_map<ThreadId, std::shared_ptr<ThreadWakeup>> wakeups;
};

WakeupRegistry& Registry() {
  static WakeupRegistry registry;
  return registry;
}

std::shared_ptr<ThreadWakeup> WakeupOf(ThreadId thread) {
  auto& registry = Registry();
  const std::lock_guard guard(registry.lock);
  auto& wakeup = registry.wakeups[thread];
  if (!wakeup) wakeup = std::make_shared<ThreadWakeup>();
  return wakeup;
}

// The thread's entry leaves the registry with the thread; a thread of the system's may get the
// same identifier later and must not find a stale wake-up.
struct CurrentEntry {
  ThreadId id = CurrentThreadId();
  std::shared_ptr<ThreadWakeup> wakeup = WakeupOf(id);
  ~CurrentEntry() {
    auto& registry = Registry();
    const std::lock_guard guard(registry.lock);
    auto it = registry.wakeups.find(id);
    if (it != registry.wakeups.end() && it->second == wakeup) registry.wakeups.erase(it);
  }
};

}  // namespace

void ThreadWakeup::Wake() {
  {
    const std::lock_guard guard(FLock);
    FSignalled = true;
  }
  FWoken.notify_all();
  const std::lock_guard guard(FRequestLock);
  if (FRequest) FRequest();
}

void ThreadWakeup::WaitUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(FLock);
  FWoken.wait_until(lock, until, [this] { return FSignalled; });
  FSignalled = false;
}

void ThreadWakeup::Wait() {
  std::unique_lock lock(FLock);
  FWoken.wait(lock, [this] { return FSignalled; });
  FSignalled = false;
}

void ThreadWakeup::SetPumpRequest(std::function<void()> request) {
  const std::lock_guard guard(FRequestLock);
  FRequest = std::move(request);
}

ThreadWakeup& CurrentThreadWakeup() {
  thread_local CurrentEntry entry;
  return *entry.wakeup;
}

void WakeThreadById(ThreadId thread) { WakeupOf(thread)->Wake(); }

}  // namespace platform::portable

namespace platform {

void WakeThread(ThreadId thread) { portable::WakeThreadById(thread); }

void SetPumpRequest(std::function<void()> request) {
  portable::CurrentThreadWakeup().SetPumpRequest(std::move(request));
}

}  // namespace platform
