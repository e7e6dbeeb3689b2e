// The plug-in object released by a thread other than the one that initialised it: the clock's stop
// is handed to the initialising thread, which does it at its next pump.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/thread_handoff.h"
#include "host/visual_plugin.h"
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

}  // namespace
}  // namespace vf
