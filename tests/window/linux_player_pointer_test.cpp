// The module's windows in the player's Linux build, where the pointer is: the options window that
// a click opens at the pointer and the settings dialog that its Ok button closes, both on the
// module's own thread, which the header's Finalize joins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "players/fanhost/host_core.h"
#include "linux_player_fixture.h"
#include "platform/module_loader.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/scratch_folder.h"

namespace {

using namespace linux_player_test;

TEST_F(LinuxPlayer, ClockAndOptionsWindowRunOnTheModulesThreadWhichFinalizeJoins) {
  fanhost::HostCore core(ProfileText());
  ASSERT_TRUE(WaitUntil([] { return ThreadsNamed(kModuleThreadName) == 0; }, 1000ms));
  ASSERT_EQ(header->Vtbl->Initialize(header, &core), 0u);
  EXPECT_EQ(ThreadsNamed(kModuleThreadName), 1) << "no thread of the module's own";
  auto* visualization = core.Visualization();
  ASSERT_NE(visualization, nullptr);
  const auto& slots = *visualization->Vtbl;
  ASSERT_EQ(slots.Initialize(visualization, 320, 240), 0u);

  // Loud frames turn the fans although this thread pumps nothing: the clock ticks elsewhere.
  Picture first(320, 240), later(320, 240);
  for (int i = 0; i < 20; ++i) Draw(visualization, first.context, 0.9f);
  EXPECT_TRUE(WaitUntil([&] {
    Draw(visualization, later.context, 0.9f);
    return DifferentPixels(first, later) > 1000;
  })) << "the fans did not turn";

  // A left click opens the options window at the pointer, shown by the module's thread alone.
  const platform::Point pointer{400, 200};
  window_test::MovePointer(pointer);
  ASSERT_TRUE(WaitUntil([&] { return platform::CursorPos() == pointer; }));
  slots.Click(visualization, 10, 10, aimp::kVisualClickButtonLeft);
  std::vector<platform::Rect> shown;
  ASSERT_TRUE(WaitUntil([&] {
    return (shown = window_test::OtherShownWindows(nullptr)).size() == 1;
  })) << "a click did not open the options window";
  EXPECT_EQ(shown[0].Top, pointer.Y + 5);
  for (int i = 0; i < 5; ++i) Draw(visualization, later.context, 0.9f);

  // The player stops with the window open: it goes, the settings are stored, the thread ends.
  slots.Finalize(visualization);
  Draw(visualization, later.context, 0.9f);  // after the end: nothing breaks
  EXPECT_EQ(header->Vtbl->Finalize(header), 0u);
  EXPECT_TRUE(window_test::OtherShownWindows(nullptr).empty()) << "the options window outlived it";
  // A joined thread leaves the system's list a moment after the join returns.
  EXPECT_TRUE(WaitUntil([] { return ThreadsNamed(kModuleThreadName) == 0; }, 1000ms))
      << "Finalize left the module's thread running";
  // In the player's configuration, under a key path that reached it as UTF-8.
  EXPECT_TRUE(core.Config()->Text(u"Vindelux Fan\\Speed").has_value())
      << "no settings in the player's configuration";
  EXPECT_FALSE(fs::exists(profile / "Vindelux Fan.ini")) << "the settings went beside it";
  EXPECT_EQ(core.PluginReferences(), 0u);

  header->Vtbl->Unknown.Release(aimp::AsUnknown(header));
  header = nullptr;
  dlclose(module);
  module = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return !platform::ModuleIsLoaded(path); }))
      << "something of the module still runs";
}

TEST_F(LinuxPlayer, SettingsDialogIsModalOnTheModulesThreadAndStoresTheChoiceAtOk) {
  // A player without a configuration: the choice goes to the profile folder, whose name is UTF-8.
  fanhost::HostCore core(ProfileText(), nullptr);
  ASSERT_EQ(header->Vtbl->Initialize(header, &core), 0u);
  auto* dialog = SettingsDialog();
  ASSERT_NE(dialog, nullptr);
  const platform::Point pointer{300, 150};
  window_test::MovePointer(pointer);
  ASSERT_TRUE(WaitUntil([&] { return platform::CursorPos() == pointer; }));

  // The player's thread waits in Show until the window has closed.
  std::atomic<bool> returned{false};
  std::thread player([&] {
    dialog->Vtbl->Show(dialog, 0);
    returned = true;
  });
  std::vector<platform::Rect> shown;
  const bool opened =
      WaitUntil([&] { return (shown = window_test::OtherShownWindows(nullptr)).size() == 1; });
  EXPECT_TRUE(opened) << "the settings dialog did not show";
  if (opened) {
    // Show must not return meanwhile: nothing to wait for but a while.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(returned) << "Show returned with the window open";
    const platform::Point ok{shown[0].Left + 178, shown[0].Top + 64};
    window_test::MovePointer(ok);
    EXPECT_TRUE(WaitUntil([&] { return platform::CursorPos() == ok; }));
    window_test::PressButton(platform::MouseButton::Left);
    window_test::ReleaseButton(platform::MouseButton::Left);
  }
  EXPECT_TRUE(WaitUntil([&] { return returned.load(); })) << "Show did not return after Ok";
  player.join();
  EXPECT_NE(vf::test::ReadBytes(profile / "Vindelux Fan.ini").find("Speed="), std::string::npos)
      << "Ok stored nothing in the profile folder";
  dialog->Vtbl->Unknown.Release(aimp::AsUnknown(dialog));
  EXPECT_EQ(header->Vtbl->Finalize(header), 0u);
  EXPECT_TRUE(WaitUntil([] { return ThreadsNamed(kModuleThreadName) == 0; }, 1000ms));
}

}  // namespace
