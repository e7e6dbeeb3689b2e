// The module as a current player meets it, loaded from its file: the plug-in header and its
// identity, the visualisation it registers with the player's core, drawn and resized from the
// player's visualisation thread while the initialising thread pumps the clock, clicks that open
// the options window, the settings dialog of the player's plug-in list, settings in the player's
// profile folder, and a finalisation that leaves nothing of the module behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <optional>
#include <cstdlib>

#include "fanhost/driven_visual.h"
#include "fanhost/host_core.h"
#include "fanhost/module_host.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "screen_input.h"
#include "support/image_compare.h"
#include "support/pump.h"
#include "support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::MouseButton;
using platform::Point;
using platform::Rect;

bool PumpUntil(const std::function<bool()>& done) { return vf::test::PumpUntil(done, 15000ms); }

std::u16string Folder(const fs::path& folder, bool withSeparator) {
  std::u16string text = platform::Utf8ToUtf16(folder.string());
  if (withSeparator)
    text += platform::Utf8ToUtf16(std::string(1, static_cast<char>(fs::path::preferred_separator)));
  return text;
}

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

// The user and the player's other work while a modal Show holds this thread: steps run one after
// another from a timer of this thread, whose ticks the dialog's loop dispatches. A step answers
// false to be tried again at the next tick; a step may itself block in a nested Show, and the
// steps after it then run inside that one.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::vector<Step> steps) : FSteps(std::move(steps)) {
    Current() = this;
    FTimer = platform::SetTimer(20, Tick);
  }
  ~ModalScript() {
    platform::KillTimer(FTimer);
    Current() = nullptr;
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  bool Finished() const { return FNext == FSteps.size(); }
  std::size_t StepsTaken() const { return FNext; }

 private:
  static ModalScript*& Current() {
    static ModalScript* current = nullptr;
    return current;
  }
  static void VF_STDCALL Tick(platform::WindowHandle, std::uint32_t, platform::TimerId,
                              std::uint32_t) {
    if (ModalScript* script = Current()) script->Next();
  }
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
