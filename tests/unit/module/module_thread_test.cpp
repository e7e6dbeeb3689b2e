// Jobs handed to the module's own thread run as soon as they come: the thread sleeps until one
// arrives, never on a period; and a modal loop running as one job serves the others meanwhile.
#include "module/module_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/message_pump.h"

namespace vf {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(ModuleThread, RunsJobsWithoutAFloor) {
  TModuleThread thread;
  constexpr int kJobs = 200;
  int ran = 0;
  const auto start = Clock::now();
  for (int job = 0; job < kJobs; ++job) thread.Run([&] { ++ran; });
  const auto took = Clock::now() - start;
  EXPECT_EQ(ran, kJobs);
  EXPECT_LT(took, kJobs * 1ms) << "a job waited "
                               << std::chrono::duration<double, std::milli>(took).count() / kJobs
                               << " ms on average";
}

TEST(ModuleThread, AModalJobServesTheOthers) {
  TModuleThread thread;
  std::atomic<bool> modalRunning{false};
  std::atomic<bool> modalEnd{false};
  std::thread player([&] {
    thread.Run([&] {
      modalRunning = true;
      // A modal loop as the settings dialog runs it: messages, then the waiting jobs.
      while (!modalEnd) {
        platform::WaitForMessages(platform::kWaitForever);
        platform::PumpMessages();
        TModuleThread::RunWaitingJobs();
      }
    });
  });
  while (!modalRunning) std::this_thread::yield();
  bool answered = false;
  thread.Run([&] { answered = true; });
  EXPECT_TRUE(answered);
  thread.Run([&] { modalEnd = true; });
  player.join();
}

}  // namespace
}  // namespace vf
