#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/thread.h"

// What a waiting thread sleeps on: woken by whoever leaves it something to do (a window event
// routed to it, work handed to it), so that no thread looks at its queues on a fixed period.
// A wake-up that comes while the thread is busy is kept, and ends its next wait at once.
namespace platform::portable {

class ThreadWakeup {
 public:
  // Ends the owner's current or next wait, and asks its loop to pump where the loop is a
  // player's (see SetPumpRequest).
  void Wake();
  // Waits until woken or until the time; never longer than that, and not at all when a wake-up
  // came since the last wait.
  void WaitUntil(std::chrono::steady_clock::time_point until);
  void Wait();
  void SetPumpRequest(std::function<void()> request);

 private:
  std::mutex FLock;
  std::condition_variable FWoken;
  bool FSignalled = false;
  // Held while the request runs, so that clearing it waits for a call under way.
  std::mutex FRequestLock;
  std::function<void()> FRequest;
};

// The calling thread's wake-up, made on first use and gone with the thread.
ThreadWakeup& CurrentThreadWakeup();

// Wakes the thread; one that never waited yet finds the wake-up at its first wait.
void WakeThreadById(ThreadId thread);

}  // namespace platform::portable
