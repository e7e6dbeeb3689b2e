#include "host/module_thread.h"

#include "host/thread_handoff.h"
#include "platform/message_pump.h"

namespace vf {

namespace {

// How long the thread sleeps between looks at its queue when no message is due: the wait for
// messages has no wake-up another thread could use.
constexpr std::uint32_t kQueueLookMs = 5;

void PumpOnce() {
  platform::PumpMessages();
  RunHandedOverWork();
}

}  // namespace

TModuleThread::TModuleThread() : FThread([this] { Serve(); }) {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [this] { return FId != 0; });
}

TModuleThread::~TModuleThread() {
  {
    const std::lock_guard lock(FLock);
    FStopping = true;
  }
  FThread.join();
}

void TModuleThread::Run(const std::function<void()>& work) {
  if (platform::CurrentThreadId() == FId) return work();
  TJob job{work, nullptr, false};
  {
    std::unique_lock lock(FLock);
    FQueue.push_back(&job);
    FChanged.wait(lock, [&] { return job.Done; });
  }
  if (job.Failure) std::rethrow_exception(job.Failure);
}

void TModuleThread::PumpUntil(const std::function<bool()>& done) {
  while (!done()) {
    PumpOnce();
    platform::WaitForMessages(kQueueLookMs);
  }
}

void TModuleThread::Serve() {
  platform::NameCurrentThread(kModuleThreadName);
  {
    const std::lock_guard lock(FLock);
    FId = platform::CurrentThreadId();
  }
  FChanged.notify_all();
  for (;;) {
    TJob* job = nullptr;
    {
      const std::lock_guard lock(FLock);
      if (FQueue.empty() && FStopping) break;
      if (!FQueue.empty()) {
        job = FQueue.front();
        FQueue.pop_front();
      }
    }
    if (job != nullptr) {
      try {
        job->Work();
      } catch (...) {
        job->Failure = std::current_exception();
      }
      {
        const std::lock_guard lock(FLock);
        job->Done = true;
      }
      FChanged.notify_all();
      continue;
    }
    PumpOnce();
    platform::WaitForMessages(kQueueLookMs);
  }
  // What other threads left for this one (a window to destroy, a timer to stop) goes with it,
  // and so does what the platform kept for it.
  PumpOnce();
  platform::ReleaseThreadState();
}

}  // namespace vf
