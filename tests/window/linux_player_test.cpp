// The module as the player's Linux build meets it: loaded with dlopen and driven through the Linux
// shape of the current interface only (plain calls, UTF-8 text, identifiers by value where the
// player's declarations pass them so, a cairo context to draw on). The player never pumps the
// module's messages: its clock and its windows live on the module's own thread, which the
// header's Finalize ends and joins.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fanhost/host_core.h"
#include "fanhost/module_host.h"
#include "platform/module_loader.h"
#include "platform/text.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The module's thread as the system lists it.
constexpr const char* kModuleThreadName = "vindelux-fan";

// Waits without pumping anything: whatever happens meanwhile is the module's own doing.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

int ThreadsNamed(const char* name) {
  int count = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    count += line == name;
  }
  return count;
}

// A cairo image surface of one colour, and the colour of its pixels.
struct Picture {
  Picture(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
        context(cairo_create(surface)) {
    cairo_set_source_rgb(context, 1, 0, 1);
    cairo_paint(context);
  }
  ~Picture() {
    cairo_destroy(context);
    cairo_surface_destroy(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  std::uint32_t At(int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * x, 4);
    return pixel & 0xFFFFFFu;
  }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }

  cairo_surface_t* surface;
  cairo_t* context;
};
constexpr std::uint32_t kMagenta = 0xFF00FF;

int DifferentPixels(Picture& a, Picture& b) {
  int different = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) different += a.At(x, y) != b.At(x, y);
  return different;
}

// The player's side: the module loaded with dlopen, its header, and the core it gets.
struct LinuxPlayer : ::testing::Test {
  const std::string path = fanhost::ModulePathBesideExecutable("VindeluxFan");
  void* module = nullptr;
  aimp::IAIMPPlugin* header = nullptr;
  fs::path profile =
      vf::test::ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()) /
      "Profil é";

  void SetUp() override {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // The player's declaration of the export: a plain call, the header by pointer.
    using GetHeader = aimp::HResult (*)(aimp::IAIMPPlugin**);
    const auto getHeader = reinterpret_cast<GetHeader>(dlsym(module, "AIMPPluginGetHeader"));
    ASSERT_NE(getHeader, nullptr);
    ASSERT_EQ(getHeader(&header), 0u);
    ASSERT_NE(header, nullptr);
    fs::create_directories(profile);
  }
  void TearDown() override {
    if (header != nullptr) header->Vtbl->Unknown.Release(aimp::AsUnknown(header));
    if (module != nullptr) dlclose(module);
  }
  std::u16string ProfileText() const { return platform::Utf8ToUtf16(profile.string()); }

  // The header's settings dialog, as the player's plug-in list asks for it; null if refused.
  aimp::IAIMPExternalSettingsDialog* SettingsDialog() const {
    void* object = nullptr;
    if (header->Vtbl->Unknown.QueryInterface(aimp::AsUnknown(header),
                                             &aimp::kIidAIMPExternalSettingsDialog, &object) != 0u)
      return nullptr;
    return static_cast<aimp::IAIMPExternalSettingsDialog*>(object);
  }

  static void Draw(aimp::IAIMPExtensionEmbeddedVisualization* visualization, cairo_t* canvas,
                   float peak) {
    aimp::TAIMPCurrentVisualData data{};
    data.Peaks[0] = data.Peaks[1] = peak;
    visualization->Vtbl->Draw(visualization, canvas, &data);
  }
};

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
