// A window-less timer belongs to the thread that set it: it fires only from that thread's pump,
// about once per interval, with missed ticks not queued up, and only that thread may stop it.
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/message_pump.h"
#include "support/pump.h"

namespace {

std::atomic<int> gTicks{0};
std::atomic<platform::TimerId> gLastId{0};

// Each tick comes with the context its timer was set with.
void CountTick(void* context, platform::TimerId id) {
  EXPECT_EQ(context, &gTicks);
  gLastId = id;
  ++gTicks;
}

using vf::test::PumpFor;
using namespace std::chrono_literals;

TEST(Timer, TicksOnlyWhileTheOwnerPumps) {
  gTicks = 0;
  const auto id = platform::SetTimer(30, CountTick, &gTicks);
  ASSERT_NE(id, 0u);

  // Ticks that must not run give nothing to wait for: a while of several intervals passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(gTicks, 0) << "no tick may run without a pump";
  EXPECT_LE(platform::PumpMessages().timerMessages, 1u) << "missed ticks are not queued up";

  // Another thread's pump never runs this thread's timer: it pumps for a while.
  gTicks = 0;
  std::thread other([] { PumpFor(150ms); });
  other.join();
  EXPECT_EQ(gTicks, 0);

  // One tick per 30 ms at most: the first may be due at once and the second early, since ticks
  // keep their schedule, so eleven ticks take nine periods or more.
  const auto run = vf::test::PumpUntilTicks(11, 10s);
  EXPECT_EQ(run.ticks, static_cast<std::uint32_t>(gTicks.load()));
  ASSERT_EQ(run.ticks, 11u) << "the timer stopped ticking";
  EXPECT_GE(run.took, 9 * 30ms) << "ticks came faster than the interval";
  EXPECT_EQ(gLastId, id);

  EXPECT_TRUE(platform::KillTimer(id));
  gTicks = 0;
  // A timer that went on would tick within these 100 ms.
  PumpFor(100ms);
  EXPECT_EQ(gTicks, 0);
  EXPECT_FALSE(platform::KillTimer(id));
}

// Only the owner may stop its timer, as on Windows: another thread's attempt is refused and the
// timer goes on ticking for its owner.
TEST(Timer, AnotherThreadCannotStopIt) {
  gTicks = 0;
  const auto id = platform::SetTimer(30, CountTick, &gTicks);
  ASSERT_NE(id, 0u);
  bool stopped = true;
  std::thread other([&] { stopped = platform::KillTimer(id); });
  other.join();
  EXPECT_FALSE(stopped) << "another thread stopped the timer";
  EXPECT_EQ(vf::test::PumpUntilTicks(1, 10s).ticks, 1u)
      << "the refused stop still stopped the timer";
  EXPECT_TRUE(platform::KillTimer(id));
}

// A timer set to rest ticks no more until another thread asks its owner for a tick: that tick
// comes soon, and only the owner may give it a new interval.
TEST(Timer, RestsUntilAnotherThreadAsksForATick) {
  gTicks = 0;
  const auto id = platform::SetTimer(30, CountTick, &gTicks);
  ASSERT_NE(id, 0u);
  bool reset = true;
  std::thread refused([&] { reset = platform::ResetTimer(id, 10); });
  refused.join();
  EXPECT_FALSE(reset) << "another thread changed the timer";
  ASSERT_TRUE(platform::ResetTimer(id, platform::kLongestTimerIntervalMs));
  // A resting timer gives nothing to wait for: a while of several of its former intervals.
  EXPECT_EQ(PumpFor(150ms), 0u) << "the resting timer ticked";

  std::thread asking([id] { platform::TickTimerNow(id); });
  asking.join();
  EXPECT_EQ(vf::test::PumpUntilTicks(1, 10s).ticks, 1u) << "the asked-for tick never came";
  EXPECT_EQ(gLastId, id);
  // Asked once, ticked once: the timer rests again.
  EXPECT_EQ(PumpFor(150ms), 0u);
  EXPECT_TRUE(platform::ResetTimer(id, 30));
  EXPECT_EQ(vf::test::PumpUntilTicks(2, 10s).ticks, 2u) << "the timer did not go on at 30 ms";
  EXPECT_TRUE(platform::KillTimer(id));
  EXPECT_FALSE(platform::ResetTimer(id, 30)) << "a stopped timer took a new interval";
}

}  // namespace
