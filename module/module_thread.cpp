#include "module/module_thread.h"

#include "module/thread_handoff.h"
#include "platform/message_pump.h"

namespace vf {

namespace {

void PumpOnce() {
  platform::PumpMessages();
  RunHandedOverWork();
}

// The module's thread the calling thread is, if any.
thread_local TModuleThread* tServing = nullptr;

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
  platform::WakeThread(FId);
  FThread.join();
}

void TModuleThread::Run(const std::function<void()>& work) {
  if (platform::CurrentThreadId() == FId) return work();
  TJob job{work, nullptr, false};
  {
    const std::lock_guard lock(FLock);
    FQueue.push_back(&job);
  }
  platform::WakeThread(FId);
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return job.Done; });
  }
  if (job.Failure) std::rethrow_exception(job.Failure);
}

void TModuleThread::RunWaitingJobs() {
  if (tServing == nullptr) return;
  while (tServing->RunNextJob()) {
  }
}

bool TModuleThread::RunNextJob() {
  TJob* job = nullptr;
  {
    const std::lock_guard lock(FLock);
    if (FQueue.empty()) return false;
    job = FQueue.front();
    FQueue.pop_front();
  }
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
  return true;
}

void TModuleThread::Serve() {
  platform::NameCurrentThread(kModuleThreadName);
  // A Windows thread's queue, which a wake-up reaches, exists from its first message call on.
  platform::PumpMessages();
  {
    const std::lock_guard lock(FLock);
    FId = platform::CurrentThreadId();
  }
  FChanged.notify_all();
  tServing = this;
  for (;;) {
    // The pump comes before the look at the jobs: on Windows it takes the wake-up messages from
    // the queue, and one posted after the look is new to the wait below, which ends at once.
    PumpOnce();
    RunWaitingJobs();
    {
      const std::lock_guard lock(FLock);
      if (FStopping && FQueue.empty()) break;
    }
    platform::WaitForMessages(platform::kWaitForever);
  }
  tServing = nullptr;
  // What other threads left for this one (a window to destroy, a timer to stop) goes with it,
  // and so does what the platform kept for it.
  PumpOnce();
  platform::ReleaseThreadState();
}

}  // namespace vf
