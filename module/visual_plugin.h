#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "module/aimp_sdk.h"
#include "module/com_object.h"
#include "module/guarded.h"
#include "module/settings_store.h"
#include "module/thread_bound.h"
#include "module/thread_handoff.h"
#include "engine/options/form_options.h"
#include "engine/parametrs.h"
#include "platform/canvas.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "engine/fan_engine.h"
#include "engine/renderer/fans.h"
#include "module/module_clock.h"

// The plug-in object the host drives. Its first base is the interface view the host holds, so the
// pointer the slots receive is the object itself.
namespace vf {

class TAIMP2Visual;

// What the host's control calls (Initialize, Deinitialize, clicks, the settings dialog), the
// options window's events and the destructor share, on whichever threads they come: reachable only
// with its lock held. The window and the clock within belong to the threads that made them.
struct TControlState {
  // The object the window's events reach; null once it is being destroyed, since the window may
  // outlive it on a thread that has not yet closed it.
  TAIMP2Visual* Object = nullptr;
  bool Initialized = false;
  TParametrs FanParametrs;
  TThreadBound<std::unique_ptr<TFormOptions>> OptionsWnd;
  // Counts the windows made, so that a modal wait knows its own window from a later one.
  std::uint32_t OptionsWndSerial = 0;
  TThreadBound<platform::TimerId> Clock;
  // Null: the settings files beside the host, as they are named at each read and save.
  std::shared_ptr<TSettingsStore> SettingsStore;
};
using TSharedControl = TGuarded<TControlState>;
using TControl = TSharedControl::Access;

// The object's fans, drawn from the host's render thread while the options window's events change
// them on the window's thread: one at a time. Every object of the module shares one clock.
struct TSceneState {
  TFanEngine Engine{ModuleClock.Animation};
};

class TAIMP2Visual final : public aimp::IVisualPlugin,
                           public TComObject<TAIMP2Visual, std::int32_t> {
 public:
  TAIMP2Visual();
  ~TAIMP2Visual();
  TAIMP2Visual(const TAIMP2Visual&) = delete;
  TAIMP2Visual& operator=(const TAIMP2Visual&) = delete;

  static TAIMP2Visual* FromInterface(aimp::IVisualPlugin* view) {
    return static_cast<TAIMP2Visual*>(view);
  }

  aimp::HResult QueryInterface(const aimp::Guid* iid, void** object);

  aimp::Bool32 Initialize();
  void Deinitialize();
  void DisplayClick(std::int32_t X, std::int32_t Y);
  void DisplayRender(aimp::DeviceContext DC, const aimp::TAIMPVisualData* AData);
  void DisplayResize(std::int32_t AWidth, std::int32_t AHeight);

  // The render path for a host that hands a canvas and reports its levels another way (0 .. 100
  // each): the scene is painted onto the canvas once. Without levels nothing is pushed.
  struct TLevels {
    std::int32_t L;
    std::int32_t R;
  };
  void PaintLevels(platform::Canvas canvas, const TLevels* levels);
  // The host's plug-in settings as a modal dialog: the options window even while nothing is
  // shown, its choice stored at "Ok", owned by the given native window where the platform has
  // owners. It opens centred over the owner, which stays disabled meanwhile, and this returns once
  // the window has closed, by "Ok" or otherwise, dispatching the calling thread's messages until
  // then. Where the window is open already it comes to the front and this waits
  // for it. Once the window is shown nothing of this object is touched: the host may de-initialise
  // and release it meanwhile, from another thread or from a message.
  void ShowSettingsModal(void* owner);
  // Closes the options window without storing its choice, on its own thread.
  void CloseSettings() {
    auto control = FControl->Lock();
    CloseOptionsWnd(control);
  }
  // Where this object keeps its settings, instead of the files beside the host; null restores
  // those.
  void SetSettingsStore(std::shared_ptr<TSettingsStore> store) {
    FControl->Lock()->SettingsStore = std::move(store);
  }

  // For the thread that made the clock or the window.
  platform::TimerId TimerID() const { return FControl->Lock()->Clock.Get(); }
  TFormOptions* OptionsWnd() const { return FControl->Lock()->OptionsWnd.Get().get(); }
  const TFans* Fans() const { return FScene.Lock()->Engine.Fans(); }
  TParametrs FanParametrs() const { return FControl->Lock()->FanParametrs; }

  // The handlers of the options window's two events, on the window's thread.
  void DynamickParametrs(TControl& control, TObject* Sender);
  void OptionWndClose(TControl& control, TObject* Sender);

 private:
  // Opens at the pointer, or centred over the given area.
  void ShowOptionsWnd(TControl& control, void* owner = nullptr,
                      std::optional<platform::Rect> centreOver = std::nullopt);
  // Dispatches the calling thread's messages while the window of the given serial is open, its
  // owner window disabled meanwhile.
  static void RunModalLoop(const std::shared_ptr<TSharedControl>& shared, std::uint32_t serial,
                           void* owner);
  void Render(aimp::DeviceContext DC);
  // A level from the host, which wakes a clock resting while the fans stood.
  static void TakeLevels(std::int32_t levelL, std::int32_t levelR);
  void ApplyParametrs(TControl& control);
  void ReadSettings(TControl& control);
  void SaveSettings(TControl& control);
  // The clock and the window belong to the threads that made them, and go on those threads:
  // at once when the caller is the owner, else handed over to it, without waiting.
  static void StopFrameClock(TControl& control);
  static void CloseOptionsWnd(TControl& control);
  // Both, in one piece of work where one thread owns both.
  static void CloseOptionsWndAndStopClock(TControl& control);

  // Shared with the options window's event handlers, which may outlive the object.
  std::shared_ptr<TSharedControl> FControl = std::make_shared<TSharedControl>();
  mutable TGuarded<TSceneState, std::mutex> FScene;
};

}  // namespace vf
