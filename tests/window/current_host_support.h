#pragma once

// What the tests of the module as a current player meets it share: the module loaded with its
// plug-in header, a frame drawn the way the player draws, and the settings dialog run modally over
// a window of the player's plug-in list, with steps of the user's hand run from inside it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "players/fanhost/driven_visual.h"
#include "players/fanhost/host_core.h"
#include "players/fanhost/module_host.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/pump.h"
#include "support/scratch_folder.h"

namespace current_host_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Point;
using platform::Rect;

inline bool PumpUntil(const std::function<bool()>& done) {
  return vf::test::PumpUntil(done, 15000ms);
}

inline std::u16string Folder(const fs::path& folder, bool withSeparator) {
  std::u16string text = platform::Utf8ToUtf16(folder.string());
  if (withSeparator)
    text += platform::Utf8ToUtf16(std::string(1, static_cast<char>(fs::path::preferred_separator)));
  return text;
}

// A player's side: the module loaded, its header, and the core it is initialised with.
struct CurrentHost : ::testing::Test {
  fanhost::ModuleHost host;
  fs::path scratch =
      vf::test::ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    ASSERT_TRUE(host.Load(fanhost::ModulePathBesideExecutable("VindeluxFan"),
                          fanhost::PluginInterface::Current))
        << host.LastError();
  }

  // The area after one silent frame drawn the way the player draws, on its own thread.
  static platform::PixelBuffer Draw(fanhost::DrivenVisual& visual, platform::Surface& area,
                                    int level) {
    aimp::TAIMPVisualData data{};
    data.LevelL = data.LevelR = level;
    visual.Render(area.DC(), data);
    return platform::ReadPixels(area.DC(), 0, 0, area.Width(), area.Height());
  }

  // One visualisation session with the profile folder given: the first silent frame.
  // A player without a configuration service leaves the plug-in its own file.
  platform::PixelBuffer FirstFrame(const std::u16string& profile, bool configService = true) {
    fanhost::HostCore core(profile,
                           configService ? std::make_unique<fanhost::HostConfig>() : nullptr);
    const fanhost::HeaderRef header = host.QueryHeader();
    EXPECT_EQ((*header).Initialize(header.Get(), &core), aimp::kOk);
    auto* visualization = core.Visualization();
    if (visualization == nullptr) return {};
    platform::Surface area;
    area.SetSize(160, 120);
    visualization->Vtbl->Initialize(visualization, 160, 120);
    const auto frame = Draw(*fanhost::DriveCurrent(visualization), area, 0);
    visualization->Vtbl->Finalize(visualization);
    (*header).Finalize(header.Get());
    return frame;
  }
};

// The user and the player's other work while a modal Show holds this thread: steps run one after
// another from a timer of this thread, whose ticks the dialog's loop dispatches. A step answers
// false to be tried again at the next tick; a step may itself block in a nested Show, and the
// steps after it then run inside that one.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::vector<Step> steps) : FSteps(std::move(steps)) {
    FTimer = platform::SetTimer(20, Tick, this);
  }
  ~ModalScript() { platform::KillTimer(FTimer); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  bool Finished() const { return FNext == FSteps.size(); }
  std::size_t StepsTaken() const { return FNext; }

 private:
  static void Tick(void* context, platform::TimerId) { static_cast<ModalScript*>(context)->Next(); }
  void Next() {
    if (FNext >= FSteps.size()) return;
    const std::size_t step = FNext++;
    if (!FSteps[step]()) FNext = step;
  }

  std::vector<Step> FSteps;
  std::size_t FNext = 0;
  platform::TimerId FTimer = 0;
};

// The player's plug-in list: a window of the player's that owns the settings dialog, and what of
// the user's input reaches it.
struct PluginListWindow {
  int clicks = 0;
  std::unique_ptr<platform::PopupWindow> window;
  Rect bounds;

  PluginListWindow() {
    platform::PopupWindowStyle style;
    style.ClientWidth = 400;
    style.ClientHeight = 300;
    style.TopMost = false;
    style.NoTaskbarEntry = false;
    window = platform::PopupWindow::Create(style, [this](const platform::WindowEvent& event) {
      if (event.Type == platform::WindowEvent::Kind::MouseDown) ++clicks;
    });
    if (!window) return;
    platform::PixelBuffer grey(400, 300);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) grey.At(x, y) = {200, 200, 200, 255};
    window->Present(grey);
    window->MoveTo(350, 250);
    window->Show();
    bounds = window->Bounds();
  }
  void* Native() const { return window->NativeHandle(); }
  // A spot of the window that the dialog centred over it leaves free.
  Point FreeSpot() const { return {bounds.Left + 20, bounds.Top + 20}; }
};

struct ModalSettings : CurrentHost {
  const fs::path profile = scratch / "profile";
  std::unique_ptr<fanhost::HostCore> core;
  std::optional<fanhost::HeaderRef> header;
  aimp::IAIMPExternalSettingsDialog* dialog = nullptr;
  PluginListWindow parent;

  void SetUp() override {
    CurrentHost::SetUp();
    ASSERT_TRUE(parent.window) << "no window for the plug-in list";
    fs::create_directories(profile);
    core = std::make_unique<fanhost::HostCore>(Folder(profile, true));
    header.emplace(host.QueryHeader());
    ASSERT_EQ(Initialize(), aimp::kOk);
    void* object = nullptr;
    ASSERT_EQ((**header).Unknown.QueryInterface(aimp::AsUnknown(header->Get()),
                                                &aimp::kIidAIMPExternalSettingsDialog, &object),
              aimp::kOk);
    dialog = static_cast<aimp::IAIMPExternalSettingsDialog*>(object);
    std::vector<Rect> shown;
    ASSERT_TRUE(PumpUntil([&] {
      return (shown = window_test::OtherShownWindows(nullptr)).size() == 1;
    })) << "the plug-in list did not show";
    parent.bounds = shown[0];
  }
  void TearDown() override {
    if (dialog != nullptr) dialog->Vtbl->Unknown.Release(aimp::AsUnknown(dialog));
    if (header) {
      EXPECT_EQ(Finalize(), aimp::kOk);
    }
    if (core) {
      EXPECT_EQ(core->PluginReferences(), 0u);
    }
  }
  void Show() { dialog->Vtbl->Show(dialog, parent.Native()); }
  aimp::HResult Initialize() { return (**header).Initialize(header->Get(), core.get()); }
  aimp::HResult Finalize() { return (**header).Finalize(header->Get()); }
  // The one shown window besides the plug-in list: the dialog.
  std::optional<Rect> Dialog() const {
    auto shown = window_test::OtherShownWindows(parent.Native());
    if (shown.size() != 1) return std::nullopt;
    return shown[0];
  }
};

}  // namespace current_host_test
