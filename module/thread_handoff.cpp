#include "module/thread_handoff.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "module/failure_report.h"
#include "platform/message_pump.h"
#include "platform/module_hold.h"

namespace vf {
namespace {

// Any address inside this module names it to the system.
const char kInThisModule = 0;

// One reference on this module, from the moment work is queued until it has run.
class TModuleHold {
 public:
  TModuleHold() = default;
  static TModuleHold OnThisModule() { return TModuleHold(platform::HoldModuleOf(&kInThisModule)); }
  TModuleHold(TModuleHold&& other) noexcept : FHold(std::exchange(other.FHold, nullptr)) {}
  TModuleHold& operator=(TModuleHold&& other) noexcept {
    std::swap(FHold, other.FHold);
    return *this;
  }
  TModuleHold(const TModuleHold&) = delete;
  TModuleHold& operator=(const TModuleHold&) = delete;
  ~TModuleHold() { platform::ReleaseModuleHold(FHold); }
  // For the end of the process, when the module's own static objects go: the system unloads it
  // anyway, and a module must not unload itself from its own exit handlers.
  void Abandon() { FHold = nullptr; }

 private:
  explicit TModuleHold(platform::ModuleHold hold) : FHold(hold) {}
  platform::ModuleHold FHold = nullptr;
};

struct Entry {
  platform::ThreadId owner = 0;
  std::function<void()> work;
  TModuleHold hold;
};

std::mutex& QueueLock() {
  static std::mutex lock;
  return lock;
}

// Work whose thread never came back is still queued when the process ends.
struct TQueue {
  std::vector<Entry> entries;
  ~TQueue() {
    for (Entry& entry : entries) entry.hold.Abandon();
  }
};

std::vector<Entry>& Queue() {
  static TQueue queue;
  return queue.entries;
}

void Run(std::function<void()>& work) {
  // Nothing may reach the host's message loop from here.
  try {
    work();
  } catch (const std::exception& error) {
    ReportContainedFailure("handed-over work", error.what());
  } catch (...) {
    ReportContainedFailure("handed-over work", "unknown failure");
  }
  work = nullptr;  // what the work held goes on the owner thread too
}

}  // namespace

void HandOver(platform::ThreadId owner, std::function<void()> work) {
  Entry entry{owner, std::move(work), TModuleHold::OnThisModule()};
  {
    const std::lock_guard guard(QueueLock());
    Queue().push_back(std::move(entry));
  }
  // The owner may be asleep in its message loop.
  platform::WakeThread(owner);
}

void RunOnOwner(platform::ThreadId owner, std::function<void()> work) {
  if (owner != platform::CurrentThreadId()) return HandOver(owner, std::move(work));
  Run(work);
}

void RunHandedOverWork() {
  const platform::ThreadId self = platform::CurrentThreadId();
  // Work may hand over more work, so the queue is never held while it runs.
  for (;;) {
    Entry entry;
    {
      const std::lock_guard guard(QueueLock());
      auto& queue = Queue();
      auto it = std::find_if(queue.begin(), queue.end(),
                             [self](const Entry& e) { return e.owner == self; });
      if (it == queue.end()) return;
      entry = std::move(*it);
      queue.erase(it);
    }
    Run(entry.work);
    // The entry's hold goes here; inside a clock tick only once the tick has returned.
  }
}

std::size_t HandedOverWorkPending(platform::ThreadId owner) {
  const std::lock_guard guard(QueueLock());
  const auto& queue = Queue();
  return static_cast<std::size_t>(std::count_if(
      queue.begin(), queue.end(), [owner](const Entry& e) { return e.owner == owner; }));
}

}  // namespace vf
