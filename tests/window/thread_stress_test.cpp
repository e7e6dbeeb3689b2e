// Two threads drive the real module the way a current player does, round after round: the pumping
// thread initialises, opens the options window with a click, pumps and de-initialises, while the
// render thread resizes and draws all the while. Each round ends with the options window open and
// the host's last release from one of the two threads in turn (from the render thread while the
// pumping thread is blocked joining it), and the module is unloaded at once. Nothing of the module
// may run after its unload, and the module lets go of itself once the pumping thread has closed its
// window and clock. Under ThreadSanitizer this measures the module's thread safety.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "players/fanhost/module_host.h"
#include "platform/module_loader.h"
#include "platform/surface.h"
#include "screen_input.h"
#include "support/pump.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadStress, RenderAndPumpingThreadsWithWindowCyclesAndTeardownFromEither) {
  const std::string path = fanhost::ModulePathBesideExecutable("VindeluxFan");
  window_test::MovePointer({400, 200});
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool lastFromRenderThread = round % 2 == 0;
    fanhost::ModuleHost host;
    ASSERT_TRUE(host.Load(path)) << host.LastError();
    fanhost::PluginRef plugin = host.QueryVisual();
    aimp::IVisualPlugin* view = plugin.Get();
    (*plugin).Initialize(view);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    view->Vtbl->AddRef(view);
    std::thread render([&, reference = fanhost::PluginRef(view)]() mutable {
      platform::Surface area;
      for (int frame = 0; !stop; ++frame) {
        const int width = 160 + frame % 4 * 10;
        area.SetSize(width, 120);
        (*reference).DisplayResize(view, width, 120);
        aimp::TAIMPVisualData data{};
        data.LevelL = data.LevelR = frame % 100;
        (*reference).DisplayRender(view, area.DC(), &data);
        ++frames;
      }
      reference.Reset();
    });
    auto framesPass = [&](int count) {
      const int until = frames + count;
      return vf::test::PumpUntil([&] { return frames >= until; }, 15000ms);
    };

    for (int cycle = 0; cycle < 2; ++cycle) {
      (*plugin).DisplayClick(view, 10, 10);
      EXPECT_TRUE(vf::test::PumpUntil(
          [] { return !window_test::OtherShownWindows(nullptr).empty(); }, 15000ms))
          << "the options window did not show";
      EXPECT_TRUE(framesPass(3));
      (*plugin).Deinitialize(view);
      (*plugin).Initialize(view);
      EXPECT_TRUE(framesPass(3));
    }
    (*plugin).DisplayClick(view, 10, 10);
    EXPECT_TRUE(framesPass(3));

    if (lastFromRenderThread) {
      plugin.Reset();
      stop = true;
      render.join();  // blocked, not pumping, while the render thread lets go
      host.Unload();
    } else {
      stop = true;
      render.join();
      plugin.Reset();
      host.Unload();
    }
    // The pumping thread closes what the plug-in left open at its next pumps.
    EXPECT_TRUE(vf::test::PumpUntil([] { return window_test::OtherShownWindows(nullptr).empty(); },
                                    15000ms))
        << "a window outlived the plug-in";
    // A clock that went on would tick within these 100 ms (every 30 ms); a clock that stopped
    // sends nothing to wait for.
    EXPECT_EQ(vf::test::PumpFor(100ms), 0u) << "the clock outlived the plug-in";
    EXPECT_TRUE(vf::test::PumpUntil([&] { return !platform::ModuleIsLoaded(path); }, 15000ms))
        << "the module did not let go of itself";
  }
}

}  // namespace
