#include "module/visual_plugin.h"

#include <functional>
#include <utility>

#include "engine/animation_state.h"
#include "module/failure_report.h"
#include "module/module_clock.h"
#include "module/identity.h"
#include "module/module_thread.h"
#include "module/random_generator.h"
#include "module/settings_file.h"
#include "module/slot_guard.h"
#include "platform/message_pump.h"
#include "platform/window.h"
#include "engine/renderer/fan_layout.h"
#include "engine/renderer/imaging_lifetime.h"

namespace vf {

namespace {

TAIMP2Visual* Self(aimp::IVisualPlugin* view) { return TAIMP2Visual::FromInterface(view); }

// The slots: each forwards to the object inside the failure guard. The identity slots need no
// object state and answer the same in every state.
aimp::HResult VF_STDCALL SlotQueryInterface(aimp::IVisualPlugin* self, const aimp::Guid* iid,
                                            void** object) {
  return GuardSlot("QueryInterface", aimp::kNoInterface,
                   [&] { return Self(self)->QueryInterface(iid, object); });
}
std::int32_t VF_STDCALL SlotAddRef(aimp::IVisualPlugin* self) {
  return GuardSlot("AddRef", 0, [&] { return Self(self)->AddRef(); });
}
std::int32_t VF_STDCALL SlotRelease(aimp::IVisualPlugin* self) {
  return GuardSlot("Release", 0, [&] { return Self(self)->Release(); });
}
const char16_t* VF_STDCALL SlotAuthorName(aimp::IVisualPlugin*) { return kAuthorName; }
const char16_t* VF_STDCALL SlotPluginName(aimp::IVisualPlugin*) { return kPluginName; }
const char16_t* VF_STDCALL SlotPluginInfo(aimp::IVisualPlugin*) { return kPluginInfo; }
std::uint32_t VF_STDCALL SlotPluginFlags(aimp::IVisualPlugin*) { return aimp::kPluginFlags; }
aimp::Bool32 VF_STDCALL SlotInitialize(aimp::IVisualPlugin* self) {
  // The host reads this result as "started"; a contained failure still answers true, since the
  // interface has no other way to report it and the object stays usable.
  return GuardSlot("Initialize", aimp::kTrue, [&] { return Self(self)->Initialize(); });
}
void VF_STDCALL SlotDeinitialize(aimp::IVisualPlugin* self) {
  GuardSlot("Deinitialize", [&] { Self(self)->Deinitialize(); });
}
void VF_STDCALL SlotDisplayClick(aimp::IVisualPlugin* self, std::int32_t x, std::int32_t y) {
  GuardSlot("DisplayClick", [&] { Self(self)->DisplayClick(x, y); });
}
void VF_STDCALL SlotDisplayRender(aimp::IVisualPlugin* self, aimp::DeviceContext dc,
                                  aimp::PAIMPVisualData data) {
  GuardSlot("DisplayRender", [&] { Self(self)->DisplayRender(dc, data); });
}
void VF_STDCALL SlotDisplayResize(aimp::IVisualPlugin* self, std::int32_t width,
                                  std::int32_t height) {
  GuardSlot("DisplayResize", [&] { Self(self)->DisplayResize(width, height); });
}

constexpr aimp::IVisualPluginVtbl kVisualPluginSlots = {
    SlotQueryInterface, SlotAddRef,       SlotRelease,       SlotAuthorName,
    SlotPluginName,     SlotPluginInfo,   SlotPluginFlags,   SlotInitialize,
    SlotDeinitialize,   SlotDisplayClick, SlotDisplayRender, SlotDisplayResize,
};

}  // namespace

// Each plug-in object is a user of the imaging library, which therefore runs from the first image
// until the last object is gone, and is never started or stopped by the module loader.
// The slots reach the object through the view, its first base.
TAIMP2Visual::TAIMP2Visual() : aimp::IVisualPlugin{&kVisualPluginSlots} {
  AcquireImagingUser();
  FControl->Lock()->Object = this;
}

// A host that releases the object without de-initialising it first must not leave a clock or a
// window behind that would call into a destroyed object or an unloaded module.
// The last Release may come from any thread and never waits for another: what belongs to another
// thread is handed over to it, and the module stays loaded until that thread has done it.
TAIMP2Visual::~TAIMP2Visual() {
  {
    auto control = FControl->Lock();
    control->Object = nullptr;
    CloseOptionsWndAndStopClock(control);
  }
  RunHandedOverWork();
  // Every image must be gone before the imaging library may shut down with the last user.
  FScene.Lock()->Engine.DropScene();
  ReleaseImagingUser();
}

aimp::HResult TAIMP2Visual::QueryInterface(const aimp::Guid* iid, void** object) {
  aimp::IVisualPlugin* view = this;
  return AnswerQuery(iid, object, {{aimp::kIidUnknown, view}, {aimp::kIidVisualPlugin, view}});
}

aimp::Bool32 TAIMP2Visual::Initialize() {
  RunHandedOverWork();
  auto control = FControl->Lock();
  // A repeated Initialize keeps the clock and the scene it already has.
  if (control->Initialized) return aimp::kTrue;
  control->Initialized = true;
  control->Clock.Bind(platform::SetTimer(kFrameClockIntervalMs, FrameClockTick, &ModuleClock));
  // The object still works without its clock, but its fans would never turn: that is reported.
  if (!control->Clock.Bound())
    ReportContainedFailure("Initialize",
                           "the frame clock cannot be started: " + LastSystemErrorText());
  ReadSettings(control);
  ApplyParametrs(control);
  // The scene starts at 0 x 0 and is built by the first resize. When the stored fan skin has no
  // frames its creation fails; the clock then runs without a scene, which the other calls allow,
  // and a valid fan picked in the options window makes one.
  auto scene = FScene.Lock();
  scene->Engine.SetSize(0, 0);
  scene->Engine.MakeScene();
  return aimp::kTrue;
}

void TAIMP2Visual::Deinitialize() {
  RunHandedOverWork();
  auto control = FControl->Lock();
  // Nothing to store for an object that never read its settings: it holds no user's choice.
  if (!control->Initialized) return;
  control->Initialized = false;
  // The clock stops, the window closes and the scene goes even when the settings cannot be stored.
  struct Teardown {
    TAIMP2Visual& self;
    TControl& control;
    ~Teardown() {
      CloseOptionsWndAndStopClock(control);
      self.FScene.Lock()->Engine.DropScene();
    }
  } teardown{*this, control};
  SaveSettings(control);
}

void TAIMP2Visual::DisplayClick(std::int32_t, std::int32_t) {
  RunHandedOverWork();
  auto control = FControl->Lock();
  // Before Initialize there are no parameters to show: a window would offer zeros nobody chose.
  if (!control->Initialized) return;
  ShowOptionsWnd(control);
}

void TAIMP2Visual::DisplayRender(aimp::DeviceContext DC, const aimp::TAIMPVisualData* AData) {
  if (AData != nullptr) TakeLevels(AData->LevelL, AData->LevelR);
  Render(DC);
}

void TAIMP2Visual::TakeLevels(std::int32_t levelL, std::int32_t levelR) {
  PushLevels(ModuleClock.Animation, levelL, levelR);
  if (levelL > 0 || levelR > 0) WakeRestingClocks(ModuleClock);
}

void TAIMP2Visual::PaintLevels(platform::Canvas canvas, const TLevels* levels) {
  if (levels != nullptr) TakeLevels(levels->L, levels->R);
  RunHandedOverWork();
  FScene.Lock()->Engine.PaintTo(canvas);
}

void TAIMP2Visual::Render(aimp::DeviceContext DC) {
  // Only work of the calling thread: a window of another thread is never touched here.
  RunHandedOverWork();
  FScene.Lock()->Engine.DrawTo(DC);
}

void TAIMP2Visual::DisplayResize(std::int32_t AWidth, std::int32_t AHeight) {
  RunHandedOverWork();
  // Refused before the scene or the shared state changes: the frames go on at the last good size.
  if (!IsAreaWithinLimit(AWidth, AHeight)) {
    ReportContainedFailure("DisplayResize", kAreaRefused);
    return;
  }
  auto scene = FScene.Lock();
  scene->Engine.RestartFrames();
  scene->Engine.SetSize(AWidth, AHeight);
}

void TAIMP2Visual::ShowSettingsModal(void* owner) {
  RunHandedOverWork();
  // The wait reaches only the shared part, which outlives the object.
  const std::shared_ptr<TSharedControl> shared = FControl;
  std::uint32_t serial = 0;
  {
    auto control = FControl->Lock();
    if (control->OptionsWnd.Bound() && !control->OptionsWnd.OwnedByCaller()) {
      // Another thread's window: its owner brings it to the front.
      HandOver(control->OptionsWnd.Owner(), [shared] {
        auto owned = shared->Lock();
        if (owned->OptionsWnd.Bound() && owned->OptionsWnd.OwnedByCaller())
          owned->OptionsWnd.Get()->BringToFront();
      });
    } else if (control->OptionsWnd.Bound()) {
      // Open already on this thread: it keeps its place and its skin and comes to the front.
      control->OptionsWnd.Get()->BringToFront();
    } else {
      if (!control->Initialized) ReadSettings(control);
      ShowOptionsWnd(control, owner, platform::NativeWindowBounds(owner));
    }
    if (!control->OptionsWnd.Bound()) return;
    // Without a display the form has no window that anyone could close: nothing to wait for.
    if (control->OptionsWnd.OwnedByCaller() && control->OptionsWnd.Get()->Window() == nullptr) {
      CloseOptionsWnd(control);
      return;
    }
    serial = control->OptionsWndSerial;
  }
  RunModalLoop(shared, serial, owner);
}

void TAIMP2Visual::RunModalLoop(const std::shared_ptr<TSharedControl>& shared, std::uint32_t serial,
                                void* owner) {
  // A nested Show finds the owner disabled already and leaves enabling it to the outer one.
  struct TOwnerDisabled {
    void* window;
    bool disabled = window != nullptr && platform::IsNativeWindowEnabled(window) &&
                    platform::EnableNativeWindow(window, false);
    void Restore() {
      if (std::exchange(disabled, false)) platform::EnableNativeWindow(window, true);
    }
    ~TOwnerDisabled() { Restore(); }
  } ownerDisabled{owner};
  const auto open = [&] {
    auto control = shared->Lock();
    return control->OptionsWnd.Bound() && control->OptionsWndSerial == serial;
  };
  while (open()) {
    // A close from another thread is handed over here, which wakes this wait.
    platform::WaitForMessages(platform::kWaitForever);
    const platform::PumpResult pumped = platform::PumpMessages();
    if (pumped.quit) {
      // The host is quitting: the dialog ends as if closed, storing nothing, and the request goes
      // back to the queue for the host's own loop, as a modal loop of the system's hands it on.
      {
        auto control = shared->Lock();
        if (control->OptionsWnd.Bound() && control->OptionsWnd.OwnedByCaller() &&
            control->OptionsWndSerial == serial)
          CloseOptionsWnd(control);
      }
      platform::PostQuit(pumped.quitCode);
      break;
    }
    // Closed by that pump: the owner comes back before the window goes, so that the system gives
    // the activation back to it rather than to another program.
    if (!open()) break;
    // A close another thread asked for.
    RunHandedOverWork();
    // The player's other calls, where this runs on the module's own thread.
    TModuleThread::RunWaitingJobs();
  }
  ownerDisabled.Restore();
  // The window's destruction, handed over by its own close handling.
  RunHandedOverWork();
}

void TAIMP2Visual::ShowOptionsWnd(TControl& control, void* owner,
                                  std::optional<platform::Rect> centreOver) {
  if (!control->OptionsWnd.Bound()) {
    control->OptionsWnd.Bind(std::make_unique<TFormOptions>());
    ++control->OptionsWndSerial;
    TFormOptions& made = *control->OptionsWnd.Get();
    // Bound before SetParametrs, whose setting of the controls already raises live changes.
    // The window's events come from the host's message loop, not through a slot, so they are
    // guarded the same way: nothing may reach the loop. They reach the object only while it lives.
    made.SetOnTerminate([shared = FControl](TObject* Sender) {
      GuardSlot("OptionWndClose", [&] {
        auto events = shared->Lock();
        if (events->Object != nullptr) events->Object->OptionWndClose(events, Sender);
      });
    });
    made.SetOnChangeParametrs([shared = FControl](TObject* Sender) {
      GuardSlot("DynamickParametrs", [&] {
        auto events = shared->Lock();
        if (events->Object != nullptr) events->Object->DynamickParametrs(events, Sender);
      });
    });
    made.SetParametrs(control->FanParametrs);
  }
  TFormOptions& window = *control->OptionsWnd.Get();
  if (owner != nullptr) window.SetOwner(owner);
  window.sSkinManager1.SetSkinName(kOptionsSkinNames[ModuleRandom().Random(5)]);
  if (centreOver)
    window.PlaceCentredOver(*centreOver);
  else
    window.PlaceAtCursor(platform::CursorPos());
  window.Show();
  window.BringToFront();
}

void TAIMP2Visual::DynamickParametrs(TControl& control, TObject*) {
  if (!control->OptionsWnd.Bound()) return;
  control->FanParametrs = control->OptionsWnd.Get()->GetParametrs();
  // Only a running visualisation has a scene; the host's settings dialog makes none.
  FScene.Lock()->Engine.ShowParametrs(control->FanParametrs, control->Initialized);
}

void TAIMP2Visual::OptionWndClose(TControl& control, TObject*) {
  if (!control->OptionsWnd.Bound()) return;
  // The window is destroyed only after its own close handling has returned, on its own thread.
  auto taken = control->OptionsWnd.Take();
  std::shared_ptr<TFormOptions> closed = std::move(taken.Value);
  HandOver(taken.Owner, [closed]() mutable { closed.reset(); });
  if (closed->ModalResult() != 1) return;
  control->FanParametrs = closed->GetParametrs();
  // Applied before the file is written: what the user chose holds even when the file refuses it.
  ApplyParametrs(control);
  SaveSettings(control);
}

void TAIMP2Visual::ApplyParametrs(TControl& control) {
  FScene.Lock()->Engine.SetParametrs(control->FanParametrs);
}

void TAIMP2Visual::ReadSettings(TControl& control) {
  control->FanParametrs =
      control->SettingsStore ? control->SettingsStore->Read() : vf::ReadSettings(SettingsPlaces());
}

void TAIMP2Visual::SaveSettings(TControl& control) {
  if (control->SettingsStore)
    control->SettingsStore->Save(control->FanParametrs);
  else
    vf::SaveSettings(SettingsPlaces(), control->FanParametrs);
}

namespace {

std::function<void()> StopWork(platform::TimerId timer) {
  return [timer] {
    ForgetRestingClock(ModuleClock, timer);
    if (!platform::KillTimer(timer))
      ReportContainedFailure("KillTimer",
                             "the frame clock cannot be stopped: " + LastSystemErrorText());
  };
}

std::function<void()> CloseWork(std::shared_ptr<TFormOptions> window) {
  return [window = std::move(window)]() mutable {
    // Its events must not reach a scene or an object that is going away.
    window->SetOnTerminate({});
    window->SetOnChangeParametrs({});
    window.reset();
  };
}

}  // namespace

void TAIMP2Visual::StopFrameClock(TControl& control) {
  if (!control->Clock.Bound()) return;
  const auto taken = control->Clock.Take();
  RunOnOwner(taken.Owner, StopWork(taken.Value));
}

void TAIMP2Visual::CloseOptionsWnd(TControl& control) {
  if (!control->OptionsWnd.Bound()) return;
  auto taken = control->OptionsWnd.Take();
  RunOnOwner(taken.Owner, CloseWork(std::move(taken.Value)));
}

void TAIMP2Visual::CloseOptionsWndAndStopClock(TControl& control) {
  // One thread's window and clock go in one piece of work: handed over apart, a tick could come
  // between them, after the window had gone.
  if (control->OptionsWnd.Bound() && control->Clock.Bound() &&
      control->OptionsWnd.Owner() == control->Clock.Owner()) {
    auto window = control->OptionsWnd.Take();
    const auto clock = control->Clock.Take();
    RunOnOwner(clock.Owner,
               [close = CloseWork(std::move(window.Value)), stop = StopWork(clock.Value)] {
                 close();
                 stop();
               });
    return;
  }
  CloseOptionsWnd(control);
  StopFrameClock(control);
}

}  // namespace vf
