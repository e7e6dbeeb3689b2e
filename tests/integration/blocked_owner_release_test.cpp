// The host lets go of the plug-in from another thread while the thread that initialised it is
// blocked and does not pump (a player joining its drawing thread at shutdown does that): the last
// release returns at once, the host unloads the module right after, and when the blocked thread
// pumps again nothing of the unloaded module runs, while the module, kept loaded meanwhile, is
// really gone once that thread has stopped the clock. Both interfaces where the player pumps the
// module's messages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "players/fanhost/host_core.h"
#include "players/fanhost/module_host.h"
#include "platform/message_pump.h"
#include "platform/module_loader.h"
#include "support/pump.h"
#include "support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace std::chrono_literals;
using fanhost::PluginInterface;

// Windows' message dispatcher swallows a fault inside a timer callback, so a jump into unloaded
// code would pass unseen there; a vectored handler sees each fault first. Elsewhere the fault ends
// the test program.
class FaultCounter {
 public:
#ifdef _WIN32
  FaultCounter() : FHandler(AddVectoredExceptionHandler(1, &Count)) {}
  ~FaultCounter() { RemoveVectoredExceptionHandler(FHandler); }
  static int Faults() { return sFaults; }

 private:
  static LONG CALLBACK Count(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++sFaults;
    return EXCEPTION_CONTINUE_SEARCH;
  }
  static inline std::atomic<int> sFaults{0};
  void* FHandler;
#else
  static int Faults() { return 0; }
#endif
};

struct Generation {
  const char* name;
  PluginInterface interface;
};

class BlockedOwnerRelease : public ::testing::TestWithParam<Generation> {};

TEST_P(BlockedOwnerRelease, ReturnsAtOnceAndTheModuleMayBeUnloadedRightAfter) {
  const std::string path = fanhost::ModulePathBesideExecutable("VindeluxFan");
  fanhost::ModuleHost host;
  ASSERT_TRUE(host.Load(path, GetParam().interface)) << host.LastError();
  const auto profile = vf::test::ScratchFolder("blocked_owner");
  fanhost::HostCore core(profile.u16string());

  // The owner thread: it starts the visualisation and its clock, pumps a few ticks, then blocks
  // until the host has released and unloaded the module, and pumps again.
  std::promise<void> started;
  std::promise<void> resume;
  std::uint32_t ticksBefore = 0;
  std::uint32_t ticksAfter = 0;
  int faultsAfterUnload = 0;
  [[maybe_unused]] const FaultCounter faults;
  fanhost::PluginRef plugin;
  std::optional<fanhost::HeaderRef> header;
  if (GetParam().interface == PluginInterface::Current) {
    header.emplace(host.QueryHeader());
    ASSERT_TRUE(*header);
  } else {
    plugin = host.QueryVisual();
    ASSERT_TRUE(plugin);
  }
  std::thread owner([&, resumed = resume.get_future()] {
    if (header) {
      (**header).Initialize(header->Get(), &core);
      aimp::IAIMPExtensionEmbeddedVisualization* visualization = core.Visualization();
      if (visualization != nullptr) visualization->Vtbl->Initialize(visualization, 200, 150);
    } else {
      (*plugin).Initialize(plugin.Get());
    }
    ticksBefore = vf::test::PumpUntilTicks(3, 10s).ticks;
    started.set_value();
    resumed.wait();
    const int faultsBefore = FaultCounter::Faults();
    // Whatever of the module is left would run within a while; nothing comes to wait for.
    ticksAfter = vf::test::PumpFor(300ms);
    faultsAfterUnload = FaultCounter::Faults() - faultsBefore;
  });
  started.get_future().wait();
  ASSERT_EQ(ticksBefore, 3u) << "the clock did not tick on the initialising thread";

  const auto releaseStarted = std::chrono::steady_clock::now();
  if (header) {
    (**header).Finalize(header->Get());
    header.reset();
  } else {
    plugin.Reset();
  }
  const auto releaseTook = std::chrono::steady_clock::now() - releaseStarted;
  host.Unload();
  resume.set_value();
  owner.join();

  EXPECT_LT(releaseTook, 1s) << "the last release waited for the blocked thread";
  // One tick at most: the one that stops the clock, run by the module that kept itself loaded.
  EXPECT_LE(ticksAfter, 1u) << "the clock outlived the plug-in";
  EXPECT_EQ(faultsAfterUnload, 0) << "the owner's pump ran into unloaded code";
  EXPECT_FALSE(platform::ModuleIsLoaded(path))
      << "the module kept itself loaded after the clock stopped";
  EXPECT_EQ(core.PluginReferences(), 0u);
}

// The current interface's clock runs on the initialising thread only where the player's message
// loop pumps the module's messages (Windows); in the player's Linux build it runs on the module's
// own thread, which its Finalize joins (linux_player_tests).
constexpr Generation kGenerations[] = {
    {"FirstGeneration", PluginInterface::FirstGeneration},
#ifdef _WIN32
    {"Current", PluginInterface::Current},
#endif
};
INSTANTIATE_TEST_SUITE_P(BothInterfaces, BlockedOwnerRelease, ::testing::ValuesIn(kGenerations),
                         [](const auto& generation) { return std::string(generation.param.name); });

}  // namespace
