#pragma once

// The player's Linux build as the tests of the module's Linux shape play it: the module loaded
// with dlopen, its header, cairo pictures to draw on, and the module's thread as the system lists
// it.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "players/fanhost/host_core.h"
#include "players/fanhost/module_host.h"
#include "platform/text.h"
#include "support/scratch_folder.h"

namespace linux_player_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The module's thread as the system lists it.
inline constexpr const char* kModuleThreadName = "vindelux-fan";

// Waits without pumping anything: whatever happens meanwhile is the module's own doing.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = 15000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

inline int ThreadsNamed(const char* name) {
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
inline constexpr std::uint32_t kMagenta = 0xFF00FF;

inline int DifferentPixels(Picture& a, Picture& b) {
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

}  // namespace linux_player_test
