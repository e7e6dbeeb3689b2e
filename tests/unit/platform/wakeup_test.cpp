// A thread waiting for messages sleeps until something is there for it: another thread's
// wake-up ends the wait at once, a wake-up that came first is not lost, and a due timer ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/message_pump.h"
#include "platform/thread.h"
#include "platform/timer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void IgnoreTick(void*, platform::TimerId) {}

// Many wake-ups in a row, each answered before the next: a wait that looked at its queue on a
// period would cost that period each time.
TEST(Wakeup, EndsAWaitWithoutAFloor) {
  constexpr int kRounds = 200;
  std::mutex lock;
  std::condition_variable changed;
  platform::ThreadId waiter = 0;
  int woken = 0;
  std::thread thread([&] {
    // The queue of a Windows thread exists from its first message call on; only then can a
    // wake-up reach it.
    platform::PumpMessages();
    {
      const std::lock_guard guard(lock);
      waiter = platform::CurrentThreadId();
    }
    changed.notify_all();
    for (int round = 0; round < kRounds; ++round) {
      platform::WaitForMessages(platform::kWaitForever);
      // Takes the wake-up's message from a Windows queue, as any pump does.
      platform::PumpMessages();
      {
        const std::lock_guard guard(lock);
        ++woken;
      }
      changed.notify_all();
    }
  });
  std::unique_lock held(lock);
  changed.wait(held, [&] { return waiter != 0; });
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    platform::WakeThread(waiter);
    changed.wait(held, [&] { return woken > round; });
  }
  held.unlock();
  const auto took = Clock::now() - start;
  thread.join();
  EXPECT_LT(took, kRounds * 1ms) << "a wake-up took "
                                 << std::chrono::duration<double, std::milli>(took).count() /
                                        kRounds
                                 << " ms on average";
}

TEST(Wakeup, ComingBeforeTheWaitEndsItAtOnce) {
  platform::PumpMessages();
  platform::WakeThread(platform::CurrentThreadId());
  const auto start = Clock::now();
  // Ends on the wake-up; the time-out only bounds a failure.
  platform::WaitForMessages(10'000);
  EXPECT_LT(Clock::now() - start, 5s) << "the wake-up was lost";
  // Once pumped, it is used up: the next wait lasts its time. A wake-up that stuck would end it
  // at once, and one that does not gives nothing to wait for but the wait itself.
  platform::PumpMessages();
  const auto again = Clock::now();
  platform::WaitForMessages(50);
  EXPECT_GE(Clock::now() - again, 40ms);
  platform::PumpMessages();
}

TEST(Wakeup, ADueTimerEndsAWaitForever) {
  const platform::TimerId timer = platform::SetTimer(30, IgnoreTick, nullptr);
  ASSERT_NE(timer, 0u);
  std::mutex lock;
  std::condition_variable ended;
  bool waited = false;
  // Guards the test from hanging if the timer never wakes the wait.
  std::thread rescue([&, self = platform::CurrentThreadId()] {
    std::unique_lock held(lock);
    if (!ended.wait_for(held, 10s, [&] { return waited; })) platform::WakeThread(self);
  });
  const auto start = Clock::now();
  platform::WaitForMessages(platform::kWaitForever);
  const auto took = Clock::now() - start;
  {
    const std::lock_guard guard(lock);
    waited = true;
  }
  ended.notify_all();
  rescue.join();
  EXPECT_LT(took, 5s) << "the timer did not end the wait";
  EXPECT_GE(platform::PumpMessages().timerMessages, 1u);
  EXPECT_TRUE(platform::KillTimer(timer));
}

}  // namespace
