// State that belongs to one thread: its owner reaches it, any thread may take it away whole to hand
// it to the owner, and another thread's access stops a debug build.
#include "module/thread_bound.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace vf {
namespace {

TEST(ThreadBound, OwnerReachesItAnyThreadTakesItAwayWithItsOwner) {
  TThreadBound<std::unique_ptr<int>> bound;
  EXPECT_FALSE(bound.Bound());
  bound.Bind(std::make_unique<int>(7));
  ASSERT_TRUE(bound.Bound());
  EXPECT_EQ(*bound.Get(), 7);
  EXPECT_EQ(bound.Owner(), platform::CurrentThreadId());

  TThreadBound<std::unique_ptr<int>>::Taken taken{};
  std::thread([&] { taken = bound.Take(); }).join();
  EXPECT_FALSE(bound.Bound());
  EXPECT_EQ(taken.Owner, platform::CurrentThreadId());
  ASSERT_NE(taken.Value, nullptr);
  EXPECT_EQ(*taken.Value, 7);
}

TEST(ThreadBoundDeathTest, AnotherThreadsAccessStopsADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TThreadBound<int> bound;
  bound.Bind(3);
  EXPECT_DEBUG_DEATH(std::thread([&] { static_cast<void>(bound.Get()); }).join(), "OwnedByCaller");
}

}  // namespace
}  // namespace vf
