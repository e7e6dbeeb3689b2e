// The module as a current player meets it, loaded from its file: the plug-in header and its
// identity, fans turned by the player's drawing alone, settings in the player's profile folder,
// and the settings dialog of the player's plug-in list owned by the player's window and ended by a
// quit request. (What the user's pointer does to its windows: current_host_pointer_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "current_host_support.h"
#include "players/fanhost/driven_visual.h"
#include "players/fanhost/host_core.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace current_host_test;

#ifdef _WIN32
// The owner of this thread's shown window other than the player's own.
struct OwnerSearch {
  HWND parent;
  HWND owner = nullptr;
};
BOOL CALLBACK FindOwnerOfShownWindow(HWND window, LPARAM found) {
  auto& search = *reinterpret_cast<OwnerSearch*>(found);
  if (window != search.parent && IsWindowVisible(window))
    search.owner = GetWindow(window, GW_OWNER);
  return TRUE;
}
#endif

TEST_F(CurrentHost, HeaderSaysWhatItIsAndOffersItsSettingsDialog) {
  EXPECT_EQ(host.QueryHeaderInto(nullptr), aimp::kPointer);
  const fanhost::HeaderRef header = host.QueryHeader();
  ASSERT_TRUE(header);
  auto* self = header.Get();
  const auto& slots = *header;
  const struct {
    std::int32_t index;
    const char* text;
  } infos[] = {
      {aimp::kPluginInfoName, "Vindelux Fan"},
      {aimp::kPluginInfoAuthor, "The Vindelux Fan developers"},
      {aimp::kPluginInfoShortDescription,
       "Spinning fans that turn faster as the music gets louder"},
      {7, ""},
      {-1, ""},
  };
  for (const auto& info : infos)
    EXPECT_EQ(fanhost::Narrow(slots.InfoGet(self, info.index)), info.text) << info.index;
  EXPECT_NE(
      fanhost::Narrow(slots.InfoGet(self, aimp::kPluginInfoFullDescription)).find("Click the fans"),
      std::string::npos);
  EXPECT_EQ(slots.InfoGetCategories(self), aimp::kPluginCategoryVisuals);

  void* object = self;
  const aimp::Guid other{0xDEADBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(slots.Unknown.QueryInterface(aimp::AsUnknown(self), &other, &object),
            aimp::kNoInterface);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(slots.Unknown.QueryInterface(aimp::AsUnknown(self),
                                         &aimp::kIidAIMPExternalSettingsDialog, &object),
            aimp::kOk);
  auto* dialog = static_cast<aimp::IAIMPExternalSettingsDialog*>(object);
  // Its unknown is the header's: both views count as one object.
  EXPECT_EQ(dialog->Vtbl->Unknown.AddRef(aimp::AsUnknown(dialog)), 3u);
  EXPECT_EQ(slots.Unknown.Release(aimp::AsUnknown(self)), 2u);
  EXPECT_EQ(dialog->Vtbl->Unknown.Release(aimp::AsUnknown(dialog)), 1u);
  // Before the player initialises the plug-in there is nowhere to keep a choice: no window.
  dialog->Vtbl->Show(dialog, nullptr);
  EXPECT_TRUE(window_test::OtherShownWindows(nullptr).empty());
}

// A player that starts the visualisation on a thread that never dispatches messages: the clock's
// timer never ticks there, and the fans turn from drawing alone.
TEST_F(CurrentHost, FansTurnFromDrawingWhenTheStartingThreadNeverPumps) {
  fanhost::HostCore core(Folder(scratch, false));
  const fanhost::HeaderRef header = host.QueryHeader();
  ASSERT_EQ((*header).Initialize(header.Get(), &core), aimp::kOk);
  auto* visualization = core.Visualization();
  ASSERT_NE(visualization, nullptr);
  platform::Surface area;
  area.SetSize(320, 240);
  {
    auto visual = fanhost::DriveCurrent(visualization, fanhost::InitThread::NeverPumps);
    visual->Initialize(320, 240);
    visual->Resize(320, 240);
    // Nor does this thread pump: only drawing, about 30 times a second, for 0.9 s.
    auto shown = Draw(*visual, area, 0);
    int turns = 0;
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(30ms);
      auto frame = Draw(*visual, area, 80);
      turns += vf::test::CountDifferentPixels(frame, shown) > 1000;
      shown = std::move(frame);
    }
    EXPECT_GE(turns, 10) << "the fans did not turn from drawing";
    visual->Deinitialize();
  }
  EXPECT_EQ((*header).Finalize(header.Get()), aimp::kOk);
  EXPECT_EQ(core.PluginReferences(), 0u);
}

// Where the player offers no configuration, the settings stay in the profile folder's file; where
// it does, that file's settings are taken over and the file is left as it was.
TEST_F(CurrentHost, SettingsOfTheProfileFolderAreReadWithOrWithoutAConfiguration) {
  const platform::PixelBuffer defaults = FirstFrame(Folder(scratch / "empty", false));
  ASSERT_GT(defaults.Width(), 0);
  const struct {
    const char* folder;
    bool separator;
    int background;
    bool configService;
  } cases[] = {{"plain", false, 2, false},
               {"ending-in-a-separator", true, 1, false},
               {"taken-over", false, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path profile = scratch / c.folder;
    fs::create_directories(profile);
    const std::string stored =
        "; the user's own line\n[Options]\nFan=0\nBackground=" + std::to_string(c.background) +
        "\nSpeed=10\n";
    vf::test::WriteBytes(profile / "Vindelux Fan.ini", stored);
    EXPECT_GT(vf::test::CountDifferentPixels(
                  FirstFrame(Folder(profile, c.separator), c.configService), defaults),
              1000)
        << "the stored background was not read from the profile folder";
    EXPECT_EQ(vf::test::ReadBytes(profile / "Vindelux Fan.ini"), stored)
        << "the stored choice changed";
    EXPECT_FALSE(fs::exists(scratch / (std::string(c.folder) + "Vindelux Fan.ini")));
  }
}

#ifdef _WIN32
TEST_F(ModalSettings, TheDialogIsOwnedByThePlayersWindow) {
  HWND owner = nullptr;
  ModalScript script({[&] { return Dialog().has_value(); },
                      [&] {
                        OwnerSearch search{static_cast<HWND>(parent.Native())};
                        EnumThreadWindows(GetCurrentThreadId(), FindOwnerOfShownWindow,
                                          reinterpret_cast<LPARAM>(&search));
                        owner = search.owner;
                        return true;
                      },
                      [&] {
                        Finalize();
                        return true;
                      }});
  Show();
  EXPECT_EQ(owner, parent.Native());
}

// The player finalises the plug-in from another thread while the dialog runs: the dialog ends
// unstored and Show returns, and neither call waits for the person.
TEST_F(ModalSettings, FinalizeFromAnotherThreadEndsTheDialog) {
  std::thread player;
  std::atomic<bool> finalised{false};
  ModalScript script({[&] { return Dialog().has_value(); },
                      [&] {
                        player = std::thread([&] {
                          EXPECT_EQ(Finalize(), aimp::kOk);
                          finalised = true;
                        });
                        return true;
                      }});
  Show();
  EXPECT_TRUE(script.Finished());
  player.join();
  EXPECT_TRUE(finalised);
  EXPECT_FALSE(Dialog().has_value()) << "the dialog outlived Finalize";
  EXPECT_TRUE(platform::IsNativeWindowEnabled(parent.Native()));
  EXPECT_FALSE(core->Config()->Text(u"Vindelux Fan\\Speed").has_value())
      << "a dialog closed without Ok stored its choice";
}

// The player asked to quit while the dialog runs: the dialog ends unstored, and the request is
// handed on to the player's own loop with its code.
TEST_F(ModalSettings, AQuitRequestEndsTheDialogAndIsHandedOn) {
  ModalScript script({[&] { return Dialog().has_value(); },
                      [] {
                        PostQuitMessage(7);
                        return true;
                      }});
  Show();
  EXPECT_TRUE(script.Finished());
  // Looked for before anything else pumps, which would take it.
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the quit request was swallowed";
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_FALSE(Dialog().has_value());
  EXPECT_TRUE(platform::IsNativeWindowEnabled(parent.Native()));
  EXPECT_FALSE(core->Config()->Text(u"Vindelux Fan\\Speed").has_value());
}
#endif

}  // namespace
