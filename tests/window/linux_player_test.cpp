// The module as the player's Linux build meets it: loaded with dlopen and driven through the Linux
// shape of the current interface only (plain calls, UTF-8 text, identifiers by value where the
// player's declarations pass them so, a cairo context to draw on). The player never pumps the
// module's messages: its clock and its windows live on the module's own thread, which the
// header's Finalize ends and joins. (The windows driven by the pointer:
// linux_player_pointer_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "players/fanhost/host_core.h"
#include "linux_player_fixture.h"
#include "screen_input.h"

namespace {

using namespace linux_player_test;

TEST_F(LinuxPlayer, IdentityIsUtf8AndTheVisualisationIsRegisteredWithTheIdentifierByValue) {
  const auto& slots = *header->Vtbl;
  EXPECT_STREQ(slots.InfoGet(header, aimp::kPluginInfoName), "Vindelux Fan");
  EXPECT_STREQ(slots.InfoGet(header, aimp::kPluginInfoAuthor), "The Vindelux Fan developers");
  EXPECT_STREQ(slots.InfoGet(header, 7), "");
  EXPECT_EQ(slots.InfoGetCategories(header), aimp::kPluginCategoryVisuals);

  fanhost::HostCore core(ProfileText());
  ASSERT_EQ(slots.Initialize(header, &core), 0u);
  EXPECT_TRUE(core.RegisteredService() == aimp::kIidAIMPServiceVisualizations)
      << "the service's identifier did not arrive by value";
  auto* visualization = core.Visualization();
  ASSERT_NE(visualization, nullptr);
  aimp::IAIMPString* name = nullptr;
  ASSERT_EQ(visualization->Vtbl->GetName(visualization, &name), 0u);
  ASSERT_NE(name, nullptr);
  // Twelve bytes of UTF-8, not six UTF-16 units.
  EXPECT_EQ(name->Vtbl->GetLength(name), 12);
  EXPECT_EQ(std::string(name->Vtbl->GetData(name)), "Vindelux Fan");
  name->Vtbl->Unknown.Release(aimp::AsUnknown(name));
  EXPECT_EQ(slots.Finalize(header), 0u);
  EXPECT_EQ(core.Visualization(), nullptr);
  EXPECT_EQ(core.PluginReferences(), 0u);
}

TEST_F(LinuxPlayer, DrawPaintsWhereTheCanvasTransformAndClipSay) {
  fanhost::HostCore core(ProfileText());
  ASSERT_EQ(header->Vtbl->Initialize(header, &core), 0u);
  auto* visualization = core.Visualization();
  ASSERT_NE(visualization, nullptr);
  ASSERT_EQ(visualization->Vtbl->Initialize(visualization, 160, 120), 0u);

  // Silence keeps the fans still, so every frame is the same picture.
  Picture plain(160, 120);
  Draw(visualization, plain.context, 0);
  int magenta = 0;
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) magenta += plain.At(x, y) == kMagenta;
  EXPECT_EQ(magenta, 0) << "the scene did not cover the area";

  Picture placed(260, 200);
  cairo_translate(placed.context, 40, 30);
  cairo_rectangle(placed.context, 10, 10, 100, 60);
  cairo_clip(placed.context);
  Draw(visualization, placed.context, 0);
  double x = 0, y = 0;
  cairo_user_to_device(placed.context, &x, &y);
  EXPECT_EQ(x, 40.0) << "the canvas's transform was changed";
  int misplaced = 0;
  for (int py = 0; py < placed.Height(); ++py)
    for (int px = 0; px < placed.Width(); ++px) {
      const bool inClip = px >= 50 && px < 150 && py >= 40 && py < 100;
      const std::uint32_t expected = inClip ? plain.At(px - 40, py - 30) : kMagenta;
      misplaced += placed.At(px, py) != expected;
    }
  EXPECT_EQ(misplaced, 0) << "the picture is not where the transform and the clip put it";

  // A canvas that keeps what it is given (a recording) keeps this frame's picture, whatever the
  // scene paints into its own pixels afterwards.
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* recorder = cairo_create(recording);
  Draw(visualization, recorder, 0);
  cairo_destroy(recorder);
  Picture turned(160, 120);
  EXPECT_TRUE(WaitUntil([&] {
    Draw(visualization, turned.context, 0.9f);
    return DifferentPixels(turned, plain) > 1000;
  })) << "the fans did not turn";
  Picture replayed(160, 120);
  cairo_set_source_surface(replayed.context, recording, 0, 0);
  cairo_paint(replayed.context);
  cairo_surface_destroy(recording);
  EXPECT_EQ(DifferentPixels(replayed, plain), 0) << "the recording changed with the scene";

  visualization->Vtbl->Finalize(visualization);
  EXPECT_EQ(header->Vtbl->Finalize(header), 0u);
}

TEST_F(LinuxPlayer, FinalizeFromAnotherThreadEndsAnOpenSettingsDialogAndTheModulesThread) {
  fanhost::HostCore core(ProfileText());
  ASSERT_EQ(header->Vtbl->Initialize(header, &core), 0u);
  auto* dialog = SettingsDialog();
  ASSERT_NE(dialog, nullptr);
  std::atomic<bool> returned{false};
  std::thread player([&] {
    dialog->Vtbl->Show(dialog, 0);
    returned = true;
  });
  EXPECT_TRUE(WaitUntil([] { return window_test::OtherShownWindows(nullptr).size() == 1; }))
      << "the settings dialog did not show";
  EXPECT_EQ(header->Vtbl->Finalize(header), 0u);
  EXPECT_TRUE(WaitUntil([&] { return returned.load(); })) << "Show did not return";
  player.join();
  EXPECT_TRUE(window_test::OtherShownWindows(nullptr).empty()) << "the dialog outlived Finalize";
  EXPECT_TRUE(WaitUntil([] { return ThreadsNamed(kModuleThreadName) == 0; }, 1000ms));
  EXPECT_FALSE(core.Config()->Text(u"Vindelux Fan\\Speed").has_value())
      << "a dialog closed without Ok stored its choice";
  dialog->Vtbl->Unknown.Release(aimp::AsUnknown(dialog));
  EXPECT_EQ(core.PluginReferences(), 0u);
}

}  // namespace
