// The plug-in object reached from a thread other than the one that initialised it: the clock's stop
// is handed to the initialising thread, which does it at its next pump; a level drawn there wakes
// the clock that rested while the fans stood.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/animation_state.h"
#include "module/module_clock.h"
#include "module/thread_handoff.h"
#include "module/visual_plugin.h"
#include "platform/message_pump.h"
#include "support/pump.h"
#include "visual_plugin_fixture.h"

namespace vf {
namespace {

// Pairs whose Deinitialize comes from another thread hand the clock's stop to the initialising
// thread, which does it at its next pump: nothing is left once it has.
TEST_F(VisualPlugin, ClocksStoppedFromAnotherThreadGoAtTheOwnersNextPump) {
  auto* plugin = new TAIMP2Visual();
  plugin->AddRef();
  for (int i = 0; i < 20; ++i) {
    plugin->Initialize();
    std::thread([plugin] { plugin->Deinitialize(); }).join();
  }
  // Each Initialize has done what the Deinitialize before it handed over.
  EXPECT_EQ(HandedOverWorkPending(platform::CurrentThreadId()), 1u);
  EXPECT_TRUE(
      vf::test::PumpUntil([] { return HandedOverWorkPending(platform::CurrentThreadId()) == 0; },
                          std::chrono::seconds(10)))
      << "the owner's pump left the handed-over stop undone";
  // A clock that went on would tick within these 100 ms (every 30 ms).
  EXPECT_EQ(vf::test::PumpFor(std::chrono::milliseconds(100)), 0u)
      << "a clock outlived its Deinitialize";
  plugin->Release();
}

// The last release from another thread hands the owner its window and its clock as one piece of
// work: handed over apart, a tick could run between them, after the window had gone.
TEST_F(VisualPlugin, ReleaseFromAnotherThreadHandsOverWindowAndClockTogether) {
  RunHandedOverWork();
  auto* plugin = new TAIMP2Visual();
  plugin->AddRef();
  plugin->Initialize();
  plugin->DisplayClick(10, 10);
  ASSERT_NE(plugin->OptionsWnd(), nullptr) << "the options did not open";
  std::thread([plugin] { plugin->Release(); }).join();
  EXPECT_EQ(HandedOverWorkPending(platform::CurrentThreadId()), 1u);
  RunHandedOverWork();
  // A clock that went on would tick within these 100 ms (every 30 ms).
  EXPECT_EQ(vf::test::PumpFor(std::chrono::milliseconds(100)), 0u)
      << "the clock outlived the plug-in";
}

// A second of ticks at which no fan turns rests the clock; the next level, drawn on another
// thread, sets it ticking again at once.
TEST_F(VisualPlugin, ClockRestsWhileTheFansStandAndALevelWakesIt) {
  // Silence in the module's shared history and pace, whatever ran before.
  for (int i = 0; i < kLevelHistoryLength; ++i) PushLevels(ModuleClock.Animation, 0, 0);
  ModuleClock.Pace.StandingTicks = 0;
  auto* plugin = new TAIMP2Visual();
  plugin->AddRef();
  plugin->Initialize();
  EXPECT_EQ(vf::test::PumpUntilTicks(kStandingTicksBeforeRest, std::chrono::seconds(10)).ticks,
            kStandingTicksBeforeRest)
      << "the clock stopped before the fans had stood a second";
  // A clock that went on would tick within these 150 ms (every 30 ms).
  EXPECT_EQ(vf::test::PumpFor(std::chrono::milliseconds(150)), 0u)
      << "standing fans kept the clock ticking";

  aimp::TAIMPVisualData loud{};
  loud.LevelL = 51;
  loud.LevelR = 51;
  std::thread([plugin, &loud] { plugin->Vtbl->DisplayRender(plugin, nullptr, &loud); }).join();
  EXPECT_EQ(vf::test::PumpUntilTicks(3, std::chrono::seconds(10)).ticks, 3u)
      << "the level did not wake the clock";
  plugin->Vtbl->Deinitialize(plugin);
  plugin->Release();
  for (int i = 0; i < kLevelHistoryLength; ++i) PushLevels(ModuleClock.Animation, 0, 0);
}

}  // namespace
}  // namespace vf
