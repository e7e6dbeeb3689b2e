// The plug-in object as the host sees it through its slots: reference counting, interface queries,
// identity answers, and what Initialize, render and resize do to the shared animation state.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator statistics; GCC ships no header that declares them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "module/module_clock.h"
#include "module/module_export.h"
#include "module/thread_handoff.h"
#include "module/visual_plugin.h"
#include "platform/message_pump.h"
#include "support/pump.h"
#include "visual_plugin_fixture.h"

namespace vf {
namespace {

aimp::IVisualPlugin* Query() {
  aimp::IVisualPlugin* plugin = nullptr;
  AIMP_QueryVisual(&plugin);
  return plugin;
}

std::int32_t RefCount(aimp::IVisualPlugin* plugin) {
  plugin->Vtbl->AddRef(plugin);
  return plugin->Vtbl->Release(plugin);
}

TEST_F(VisualPlugin, ExportHandsOutDistinctObjectsWithOneReference) {
  aimp::IVisualPlugin* a = Query();
  aimp::IVisualPlugin* b = Query();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(RefCount(a), 1);
  EXPECT_EQ(RefCount(b), 1);
  EXPECT_EQ(a->Vtbl->Release(a), 0);
  EXPECT_EQ(b->Vtbl->Release(b), 0);
}

TEST_F(VisualPlugin, ExportReleasesThePreviousObjectAfterStoringTheNewOne) {
  aimp::IVisualPlugin* variable = Query();
  aimp::IVisualPlugin* first = variable;
  first->Vtbl->AddRef(first);  // keep it alive to watch its count drop
  AIMP_QueryVisual(&variable);
  EXPECT_NE(variable, first);
  EXPECT_EQ(RefCount(first), 1);  // the export released its reference
  EXPECT_EQ(first->Vtbl->Release(first), 0);
  EXPECT_EQ(variable->Vtbl->Release(variable), 0);
}

TEST_F(VisualPlugin, QueryInterfaceAnswersTheTwoIdentifiersOnly) {
  aimp::IVisualPlugin* plugin = Query();
  const aimp::Guid other{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const struct {
    const aimp::Guid* iid;
    aimp::HResult result;
    bool found;
  } cases[] = {{&aimp::kIidUnknown, aimp::kOk, true},
               {&aimp::kIidVisualPlugin, aimp::kOk, true},
               {&other, aimp::kNoInterface, false},
               {nullptr, aimp::kPointer, false}};
  for (const auto& c : cases) {
    void* object = reinterpret_cast<void*>(0x1);  // must be nulled first
    EXPECT_EQ(plugin->Vtbl->QueryInterface(plugin, c.iid, &object), c.result);
    if (c.found) {
      EXPECT_EQ(object, plugin);
      EXPECT_EQ(RefCount(plugin), 2);
      plugin->Vtbl->Release(plugin);
    } else {
      EXPECT_EQ(object, nullptr);
      EXPECT_EQ(RefCount(plugin), 1);
    }
  }
  EXPECT_EQ(plugin->Vtbl->QueryInterface(plugin, &aimp::kIidUnknown, nullptr), aimp::kPointer);
  plugin->Vtbl->Release(plugin);
}

TEST_F(VisualPlugin, IdentityAnswersAreStableInEveryState) {
  aimp::IVisualPlugin* plugin = Query();
  const auto& slots = *plugin->Vtbl;
  const char16_t* author = slots.AuthorName(plugin);
  const char16_t* name = slots.PluginName(plugin);
  const char16_t* info = slots.PluginInfo(plugin);
  EXPECT_EQ(std::u16string(name), u"Vindelux Fan");
  EXPECT_EQ(std::u16string(info), u"Version 1.0");
  EXPECT_FALSE(std::u16string(author).empty());

  auto expectSame = [&] {
    EXPECT_EQ(slots.AuthorName(plugin), author);
    EXPECT_EQ(slots.PluginName(plugin), name);
    EXPECT_EQ(slots.PluginInfo(plugin), info);
    EXPECT_EQ(slots.PluginFlags(plugin), 2u);
  };
  expectSame();
  EXPECT_EQ(slots.Initialize(plugin), -1);
  expectSame();
  slots.Deinitialize(plugin);
  expectSame();
  plugin->Vtbl->Release(plugin);
}

TEST_F(VisualPlugin, RenderPushesLevelsAndResizeResetsFramesButNotCounters) {
  aimp::IVisualPlugin* plugin = Query();
  aimp::TAIMPVisualData data{};
  data.LevelL = 11;
  data.LevelR = 22;
  plugin->Vtbl->DisplayRender(plugin, nullptr, &data);
  EXPECT_EQ(Load(ModuleClock.Animation.LevelHistoryL[99]), 11);
  EXPECT_EQ(Load(ModuleClock.Animation.LevelHistoryR[99]), 22);
  plugin->Vtbl->DisplayRender(plugin, nullptr, nullptr);  // contained, nothing pushed
  EXPECT_EQ(Load(ModuleClock.Animation.LevelHistoryL[99]), 11);

  Store(ModuleClock.Animation.Frame1, 5);
  Store(ModuleClock.Animation.Frame2, 6);
  Store(ModuleClock.Animation.TickCounter1, 3);
  plugin->Vtbl->DisplayResize(plugin, 320, 240);
  EXPECT_EQ(Load(ModuleClock.Animation.Frame1), 0);
  EXPECT_EQ(Load(ModuleClock.Animation.Frame2), 0);
  EXPECT_EQ(Load(ModuleClock.Animation.TickCounter1), 3);
  plugin->Vtbl->Release(plugin);
}

TEST_F(VisualPlugin, InitializeCopiesTheParametersAndTheFrameCountIntoTheSharedState) {
  Store(ModuleClock.Animation.Speed, -7);
  Store(ModuleClock.Animation.Fan, -7);
  Store(ModuleClock.Animation.Background, -7);
  Store(ModuleClock.Animation.FramesCount, -7);
  aimp::IVisualPlugin* plugin = Query();
  plugin->Vtbl->Initialize(plugin);
  // What a missing settings file yields: speed 10, the first fan skin (31 frames), background 0.
  EXPECT_EQ(Load(ModuleClock.Animation.Speed), 10);
  EXPECT_EQ(Load(ModuleClock.Animation.Fan), 0);
  EXPECT_EQ(Load(ModuleClock.Animation.Background), 0);
  EXPECT_EQ(Load(ModuleClock.Animation.FramesCount), 31);
  plugin->Vtbl->Deinitialize(plugin);
  plugin->Vtbl->Release(plugin);
}

TEST_F(VisualPlugin, ClockRunsFromInitializeToDeinitializeOnly) {
  auto* plugin = new TAIMP2Visual();
  plugin->AddRef();
  EXPECT_EQ(plugin->TimerID(), 0u);
  plugin->Initialize();
  const auto timer = plugin->TimerID();
  EXPECT_NE(timer, 0u);
  EXPECT_EQ(vf::test::PumpUntilTicks(2, std::chrono::seconds(10)).ticks, 2u)
      << "the clock does not tick";
  plugin->Initialize();  // a second Initialize keeps the one clock
  EXPECT_EQ(plugin->TimerID(), timer);
  plugin->Vtbl->Deinitialize(plugin);
  EXPECT_EQ(plugin->TimerID(), 0u);
  plugin->Initialize();
  EXPECT_NE(plugin->TimerID(), 0u);
  // Released while still initialised: the clock goes with the object, so no tick can reach it.
  plugin->Release();
  // A clock that went on would tick within these 100 ms (every 30 ms).
  EXPECT_EQ(vf::test::PumpFor(std::chrono::milliseconds(100)), 0u);
}

// The bytes the heap holds for the program, where the allocator tells.
std::optional<std::size_t> HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return std::nullopt;
#endif
}

// Nothing an Initialize/Deinitialize pair leaves behind may pile up on the object: thousands of
// pairs hold what a few do.
TEST_F(VisualPlugin, InitializeDeinitializePairsLeaveNothingBehind) {
  auto* plugin = new TAIMP2Visual();
  plugin->AddRef();
  auto pairs = [plugin](int count) {
    for (int i = 0; i < count; ++i) {
      plugin->Initialize();
      plugin->Deinitialize();
    }
  };
  pairs(20);
  const std::optional<std::size_t> before = HeapBytesInUse();
  pairs(200);
  const std::optional<std::size_t> after = HeapBytesInUse();
  EXPECT_EQ(HandedOverWorkPending(platform::CurrentThreadId()), 0u);
  plugin->Release();
  if (!before || !after) GTEST_SKIP() << "this allocator does not say what it holds";
  // A block per pair would be 200 blocks; a few kilobytes of slack cover the allocator's own.
  EXPECT_LT(*after, *before + 4 * 1024)
      << "held " << *after - *before << " more bytes after 200 pairs";
}

}  // namespace
}  // namespace vf
