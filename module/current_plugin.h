#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "module/aimp_current_sdk.h"
#include "module/com_object.h"
#include "module/com_ref.h"
#include "module/handed_settings_store.h"
#include "module/module_thread.h"
#include "module/visual_plugin.h"

// The module as a current host meets it: the plug-in header the export hands out, and the
// embedded visualisation it registers with the host's core. Both lead to one plug-in object of
// the first-generation interface, which keeps the scene, the clock, the options window and the
// settings; these classes only map the current calls onto it. Where the player's toolkit owns
// the main loop (Linux), the object's clock and windows live on the module's own thread, from the
// header's Initialize to its Finalize; control calls are handed to it there.
namespace vf {

class TEmbeddedVisualization;

class TCurrentPlugin final : public aimp::IAIMPPlugin,
                             public TComObject<TCurrentPlugin, std::uint32_t> {
 public:
  TCurrentPlugin();
  ~TCurrentPlugin();
  TCurrentPlugin(const TCurrentPlugin&) = delete;
  TCurrentPlugin& operator=(const TCurrentPlugin&) = delete;

  static TCurrentPlugin* FromInterface(aimp::IAIMPPlugin* view) {
    return static_cast<TCurrentPlugin*>(view);
  }

  aimp::HResult QueryInterface(const aimp::Guid* iid, void** object);

  const aimp::TChar* InfoGet(std::int32_t index) const;
  aimp::HResult Initialize(aimp::IAIMPCore* core);
  aimp::HResult Finalize();
  // The host's plug-in list asks for the settings: a modal dialog over its window, run on the
  // module's own thread where it keeps one; the call returns once the dialog has closed.
  void ShowSettings(aimp::WindowHandle parent);

  // The view the host's plug-in list asks for, a second interface of the same object.
  struct TSettingsDialog final : aimp::IAIMPExternalSettingsDialog {
    TCurrentPlugin* Owner;
  };

 private:
  TSettingsDialog FSettingsDialog;
  // The host may finalise from another thread while the settings dialog runs.
  mutable std::mutex FLock;
  TComRef<aimp::IAIMPCore> FCore;
  TComRef<TAIMP2Visual> FVisual;
  TComRef<TEmbeddedVisualization> FExtension;
  std::shared_ptr<TModuleThread> FThread;
  // The player's configuration, handed to and from the module's thread where it keeps one.
  std::shared_ptr<THandedSettingsStore> FHandedSettings;
};

class TEmbeddedVisualization final : public aimp::IAIMPExtensionEmbeddedVisualization,
                                     public TComObject<TEmbeddedVisualization, std::uint32_t> {
 public:
  // Holds both for as long as the host holds the extension.
  // The module's thread, where it keeps one, is the plug-in's: the extension only borrows it.
  TEmbeddedVisualization(TComRef<TAIMP2Visual> visual, TComRef<aimp::IAIMPCore> core,
                         std::weak_ptr<TModuleThread> thread,
                         std::shared_ptr<THandedSettingsStore> handedSettings);
  ~TEmbeddedVisualization() = default;
  TEmbeddedVisualization(const TEmbeddedVisualization&) = delete;
  TEmbeddedVisualization& operator=(const TEmbeddedVisualization&) = delete;

  static TEmbeddedVisualization* FromInterface(aimp::IAIMPExtensionEmbeddedVisualization* view) {
    return static_cast<TEmbeddedVisualization*>(view);
  }

  aimp::HResult QueryInterface(const aimp::Guid* iid, void** object);

  aimp::HResult GetName(aimp::IAIMPString** name) const;
  aimp::HResult Initialize(std::int32_t width, std::int32_t height);
  void Finalize();
  void Click(std::int32_t x, std::int32_t y, std::int32_t button);
  void Draw(aimp::Canvas canvas, const aimp::TAIMPCurrentVisualData* data);
  void Resize(std::int32_t width, std::int32_t height);

 private:
  // Control work (start, stop, clicks) where the clock and the windows live.
  void OnControlThread(const std::function<void()>& work) const;
  // Stores on this player's thread what the module's thread saved meanwhile.
  void StoreHandedSettings() const;

  // The core goes after the visualisation.
  TComRef<aimp::IAIMPCore> FCore;
  TComRef<TAIMP2Visual> FVisual;
  std::weak_ptr<TModuleThread> FThread;
  std::shared_ptr<THandedSettingsStore> FHandedSettings;
};

// A peak of the current interface (0 .. 1) on the first-generation levels' scale (0 .. 100);
// anything outside, not-a-number included, is held to the range.
std::int32_t LevelFromPeak(float peak);

// The settings file in a host's profile folder, whether or not the folder's name ends in a
// separator.
std::u16string ProfileSettingsFilePath(std::u16string_view profileFolder);

}  // namespace vf
