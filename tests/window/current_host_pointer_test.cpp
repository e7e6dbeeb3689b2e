// The module as a current player meets it, under a real pointer: the visualisation drawn from the
// player's thread, whose left click opens the options window at the pointer, and the settings
// dialog, which the user's click on Ok closes and a second Show or a Finalize from another thread
// meets while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "current_host_support.h"
#include "players/fanhost/driven_visual.h"
#include "players/fanhost/host_core.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/pump.h"

namespace {

using namespace current_host_test;
using platform::MouseButton;

TEST_F(CurrentHost, VisualisationDrawnFromThePlayersThreadTurnsClicksOpenAndNothingIsLeftBehind) {
  const fs::path profile = scratch / "profile";
  fs::create_directories(profile);
  fanhost::HostCore core(Folder(profile, false));
  {
    const fanhost::HeaderRef header = host.QueryHeader();
    auto* self = header.Get();
    ASSERT_EQ((*header).Initialize(self, &core), aimp::kOk);
    auto* visualization = core.Visualization();
    ASSERT_NE(visualization, nullptr) << "no visualisation was registered";
    const auto& slots = *visualization->Vtbl;
    aimp::IAIMPString* name = nullptr;
    ASSERT_EQ(slots.GetName(visualization, &name), aimp::kOk);
    EXPECT_EQ(platform::Utf16ToUtf8(fanhost::TextOf(name)), "Vindelux Fan");
    name->Vtbl->Unknown.Release(aimp::AsUnknown(name));
    EXPECT_EQ(slots.GetFlags(visualization), 0u) << "only the peaks are needed";
    std::int32_t width = 0, height = 0;
    EXPECT_NE(slots.GetMaxDisplaySize(visualization, &width, &height), aimp::kOk)
        << "the area has no limit";

    platform::Surface area;
    area.SetSize(320, 240);
    {
      auto visual = fanhost::DriveCurrent(visualization);
      // Drawn before the player starts it: nothing to show yet, and nothing breaks.
      Draw(*visual, area, 90);
      EXPECT_EQ(slots.Initialize(visualization, 160, 120), aimp::kOk);
      // Drawn before any resize from the drawing thread: the size Initialize gave.
      Draw(*visual, area, 0);
      visual->Resize(320, 240);
      // A hundred silent frames: the level drawn before the start has left the history, and
      // neither the timer nor drawing, which turns the clock when the timer is held up, moves
      // the fans.
      for (int i = 0; i < 100; ++i) Draw(*visual, area, 0);
      const auto still = Draw(*visual, area, 0);
      // A few ticks' while: fans that turned in silence would show it.
      vf::test::PumpFor(100ms);
      EXPECT_EQ(vf::test::CountDifferentPixels(Draw(*visual, area, 0), still), 0)
          << "silence turned the fans";
      int white = 0;
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
          white += still.At(x, y).r == 255 && still.At(x, y).g == 255 && still.At(x, y).b == 255;
      EXPECT_LT(white, 320 * 240 / 10) << "the area shows no scene";
      for (int i = 0; i < 20; ++i) Draw(*visual, area, 51);
      // Five ticks from a still fan at this level's step of about 0.4 frames: past frame 1.
      ASSERT_EQ(vf::test::PumpUntilTicks(5, 10s).ticks, 5u)
          << "the clock does not tick on the initialising thread";
      EXPECT_GT(vf::test::CountDifferentPixels(Draw(*visual, area, 51), still), 1000)
          << "loud peaks did not turn the fans";

      // Only the left button opens the options, at the pointer.
      const Point pointer{400, 200};
      window_test::MovePointer(pointer);
      ASSERT_TRUE(PumpUntil([&] { return platform::CursorPos() == pointer; }));
      slots.Click(visualization, 10, 10, aimp::kVisualClickButtonMiddle);
      // A window that must not open gives nothing to wait for: a while passes.
      vf::test::PumpFor(200ms);
      EXPECT_TRUE(window_test::OtherShownWindows(nullptr).empty())
          << "the middle button opened the options";
      slots.Click(visualization, 10, 10, aimp::kVisualClickButtonLeft);
      std::vector<Rect> shown;
      ASSERT_TRUE(PumpUntil([&] {
        return (shown = window_test::OtherShownWindows(nullptr)).size() == 1;
      })) << "a left click did not open the options window";
      EXPECT_EQ(shown[0].Top, pointer.Y + 5);
      // Frames go on from the drawing thread while the window is open.
      for (int i = 0; i < 5; ++i) Draw(*visual, area, 51);

      // The player stops the visualisation with the window open: it goes, and the choice is kept.
      slots.Finalize(visualization);
      EXPECT_TRUE(PumpUntil([&] { return window_test::OtherShownWindows(nullptr).empty(); }))
          << "the options window outlived the visualisation";
      // A clock that went on would tick within these 150 ms (every 30 ms).
      EXPECT_EQ(vf::test::PumpFor(150ms), 0u) << "the clock outlived the visualisation";
      EXPECT_TRUE(core.Config()->Text(u"Vindelux Fan\\Speed").has_value())
          << "no settings in the player's configuration";
      EXPECT_FALSE(fs::exists(profile / "Vindelux Fan.ini")) << "settings in a file of their own";
      // A frame drawn after the end changes nothing and breaks nothing.
      Draw(*visual, area, 90);
    }
    EXPECT_EQ((*header).Finalize(self), aimp::kOk);
    EXPECT_EQ(core.Visualization(), nullptr) << "the visualisation was not unregistered";
    EXPECT_EQ(core.PluginReferences(), 0u) << "the plug-in still holds the player's core";
  }
  host.Unload();
  // Nothing of the unloaded module may run, for a while.
  EXPECT_EQ(vf::test::PumpFor(150ms), 0u);
}

// Steps of a user's hand: to a point, then a press and a release there.
std::vector<ModalScript::Step> ClickAt(Point at) {
  return {[at] {
            window_test::MovePointer(at);
            return true;
          },
          [at] { return platform::CursorPos() == at; },
          [] {
            window_test::PressButton(MouseButton::Left);
            return true;
          },
          [] {
            window_test::ReleaseButton(MouseButton::Left);
            return true;
          }};
}

TEST_F(ModalSettings, ShowRunsTheDialogOverADisabledOwnerUntilOkStoresTheChoice) {
  std::optional<Rect> shown;
  bool ownerDisabled = false;
  bool secondDialog = false;
  std::vector<ModalScript::Step> steps = {[&] { return (shown = Dialog()).has_value(); },
                                          [&] {
                                            ownerDisabled =
                                                !platform::IsNativeWindowEnabled(parent.Native());
                                            return true;
                                          }};
  // A click on the plug-in list while the dialog runs reaches nothing.
  for (auto& step : ClickAt(parent.FreeSpot())) steps.push_back(step);
  steps.push_back([&] {
    // Where another top-level window appeared, the click went through to the player.
    secondDialog = window_test::OtherShownWindows(parent.Native()).size() > 1;
    window_test::MovePointer({shown->Left + 178, shown->Top + 64});
    return true;
  });
  steps.push_back([&] {
    return platform::CursorPos() == Point{shown->Left + 178, shown->Top + 64};
  });
  steps.push_back([] {
    window_test::PressButton(MouseButton::Left);
    return true;
  });
  steps.push_back([] {
    window_test::ReleaseButton(MouseButton::Left);
    return true;
  });
  {
    ModalScript script(std::move(steps));
    Show();
    EXPECT_TRUE(script.Finished()) << "Show returned before Ok, at step " << script.StepsTaken();
  }
  ASSERT_TRUE(shown.has_value());
  // Centred over its owner, within the rounding of halves.
  const Point dialogCentre{(shown->Left + shown->Right) / 2, (shown->Top + shown->Bottom) / 2};
  const Point ownerCentre{(parent.bounds.Left + parent.bounds.Right) / 2,
                          (parent.bounds.Top + parent.bounds.Bottom) / 2};
  EXPECT_LE(std::abs(dialogCentre.X - ownerCentre.X), 1);
  EXPECT_LE(std::abs(dialogCentre.Y - ownerCentre.Y), 1);
  EXPECT_TRUE(ownerDisabled) << "the owner took input while the dialog ran";
  EXPECT_FALSE(secondDialog);
  EXPECT_EQ(parent.clicks, 0) << "a click reached the disabled owner";
  EXPECT_TRUE(platform::IsNativeWindowEnabled(parent.Native()))
      << "the owner stayed disabled after Show";
  EXPECT_FALSE(Dialog().has_value()) << "Show returned with the dialog open";
  EXPECT_EQ(core->Config()->Text(u"Vindelux Fan\\Speed"), u"10") << "Ok stored nothing";
  EXPECT_FALSE(fs::exists(profile / "Vindelux Fan.ini")) << "stored in a file of its own";
  // The owner takes the user's clicks again.
  window_test::MovePointer(parent.FreeSpot());
  ASSERT_TRUE(PumpUntil([&] { return platform::CursorPos() == parent.FreeSpot(); }));
  window_test::PressButton(MouseButton::Left);
  window_test::ReleaseButton(MouseButton::Left);
  EXPECT_TRUE(PumpUntil([&] { return parent.clicks == 1; })) << "the owner takes no clicks";
}

// A second Show while the dialog runs brings it forward and returns only when it closes; the
// player finalising the plug-in meanwhile, from another thread or from a message of this one,
// closes it unstored, and both Shows return.
TEST_F(ModalSettings, ASecondShowWaitsForTheOpenDialogThatFinalizeCloses) {
  for (const bool fromAnotherThread : {true, false}) {
    SCOPED_TRACE(fromAnotherThread ? "from another thread" : "from a message");
    int shownDuringSecond = 0;
    bool secondReturned = false;
    std::optional<Rect> first, during;
    std::thread finalizer;
    {
      ModalScript script({[&] { return (first = Dialog()).has_value(); },
                          // The pointer away from the dialog: the second Show leaves it in place.
                          [&] {
                            window_test::MovePointer({40, 40});
                            return true;
                          },
                          [&] {
                            return platform::CursorPos() == Point{40, 40};
                          },
                          [&] {
                            Show();
                            secondReturned = true;
                            return true;
                          },
                          // Inside the second Show: still the one dialog, where it was.
                          [&] {
                            shownDuringSecond = static_cast<int>(
                                window_test::OtherShownWindows(parent.Native()).size());
                            during = Dialog();
                            return true;
                          },
                          [&] {
                            if (fromAnotherThread)
                              finalizer = std::thread([&] { Finalize(); });
                            else
                              Finalize();
                            return true;
                          }});
      Show();
      EXPECT_TRUE(script.Finished()) << "Show returned at step " << script.StepsTaken();
    }
    if (finalizer.joinable()) finalizer.join();
    EXPECT_TRUE(secondReturned);
    EXPECT_EQ(shownDuringSecond, 1) << "the second Show opened another dialog";
    EXPECT_EQ(first, during) << "the second Show moved the dialog";
    EXPECT_TRUE(PumpUntil([&] { return !Dialog().has_value(); }));
    EXPECT_TRUE(platform::IsNativeWindowEnabled(parent.Native()));
    EXPECT_FALSE(core->Config()->Text(u"Vindelux Fan\\Speed").has_value())
        << "a dialog closed by Finalize stored its choice";
    EXPECT_EQ(core->PluginReferences(), 0u);
    // Initialised again for the next case, as a player re-enables the plug-in.
    ASSERT_EQ(Initialize(), aimp::kOk);
  }
}

}  // namespace
