// A window-less timer's callback may stop its own timer while it runs; the tick that stopped it is
// the last. (Which thread's pump fires a timer, and which may stop it: timer_owner_test.cpp.)
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/message_pump.h"
#include "support/pump.h"

namespace {

std::atomic<int> gTicks{0};

platform::TimerId gSelfKilling = 0;
void KillSelf(void*, platform::TimerId id) {
  ++gTicks;
  platform::KillTimer(id);
}

using vf::test::PumpFor;
using namespace std::chrono_literals;

TEST(Timer, CallbackMayKillItsOwnTimer) {
  gTicks = 0;
  gSelfKilling = platform::SetTimer(10, KillSelf, nullptr);
  ASSERT_NE(gSelfKilling, 0u);
  ASSERT_TRUE(vf::test::PumpUntil([] { return gTicks > 0; }, 10s)) << "the timer never ticked";
  // A timer the callback failed to kill would tick again within these 100 ms (every 10 ms).
  PumpFor(100ms);
  EXPECT_EQ(gTicks, 1);
}

}  // namespace
