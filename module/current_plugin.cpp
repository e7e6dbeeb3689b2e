#include "module/current_plugin.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/animation_state.h"
#include "module/config_settings_store.h"
#include "module/failure_report.h"
#include "module/module_clock.h"
#include "module/host_text.h"
#include "module/identity.h"
#include "module/slot_guard.h"
#include "platform/clock.h"

namespace vf {

namespace {

TCurrentPlugin* Plugin(aimp::IUnknown* view) {
  return TCurrentPlugin::FromInterface(reinterpret_cast<aimp::IAIMPPlugin*>(view));
}
TCurrentPlugin* Plugin(aimp::IAIMPPlugin* view) { return TCurrentPlugin::FromInterface(view); }
TCurrentPlugin* Plugin(aimp::IAIMPExternalSettingsDialog* view) {
  return static_cast<TCurrentPlugin::TSettingsDialog*>(view)->Owner;
}
TEmbeddedVisualization* Extension(aimp::IUnknown* view) {
  return TEmbeddedVisualization::FromInterface(
      reinterpret_cast<aimp::IAIMPExtensionEmbeddedVisualization*>(view));
}
TEmbeddedVisualization* Extension(aimp::IAIMPExtensionEmbeddedVisualization* view) {
  return TEmbeddedVisualization::FromInterface(view);
}

// The plug-in header's slots, each inside the failure guard like the first-generation ones.
aimp::HResult VF_STDCALL PluginQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                              void** object) {
  return GuardSlot("IAIMPPlugin.QueryInterface", aimp::kNoInterface,
                   [&] { return Plugin(self)->QueryInterface(iid, object); });
}
std::uint32_t VF_STDCALL PluginAddRef(aimp::IUnknown* self) {
  return GuardSlot("IAIMPPlugin.AddRef", 0u, [&] { return Plugin(self)->AddRef(); });
}
std::uint32_t VF_STDCALL PluginRelease(aimp::IUnknown* self) {
  return GuardSlot("IAIMPPlugin.Release", 0u, [&] { return Plugin(self)->Release(); });
}
const aimp::TChar* VF_STDCALL PluginInfoGet(aimp::IAIMPPlugin* self, std::int32_t index) {
  return Plugin(self)->InfoGet(index);
}
std::uint32_t VF_STDCALL PluginInfoGetCategories(aimp::IAIMPPlugin*) {
  return aimp::kPluginCategoryVisuals;
}
aimp::HResult VF_STDCALL PluginInitialize(aimp::IAIMPPlugin* self, aimp::IAIMPCore* core) {
  return GuardSlot("IAIMPPlugin.Initialize", aimp::kFail,
                   [&] { return Plugin(self)->Initialize(core); });
}
aimp::HResult VF_STDCALL PluginFinalize(aimp::IAIMPPlugin* self) {
  return GuardSlot("IAIMPPlugin.Finalize", aimp::kFail, [&] { return Plugin(self)->Finalize(); });
}
void VF_STDCALL PluginSystemNotification(aimp::IAIMPPlugin*, std::int32_t, aimp::IUnknown*) {}

constexpr aimp::IAIMPPluginVtbl kPluginSlots = {
    {PluginQueryInterface, PluginAddRef, PluginRelease},
    PluginInfoGet,
    PluginInfoGetCategories,
    PluginInitialize,
    PluginFinalize,
    PluginSystemNotification,
};

// The settings dialog view: its unknown slots are the plug-in's, reached through the owner.
aimp::HResult VF_STDCALL DialogQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                              void** object) {
  return GuardSlot("IAIMPExternalSettingsDialog.QueryInterface", aimp::kNoInterface, [&] {
    return Plugin(reinterpret_cast<aimp::IAIMPExternalSettingsDialog*>(self))
        ->QueryInterface(iid, object);
  });
}
std::uint32_t VF_STDCALL DialogAddRef(aimp::IUnknown* self) {
  return GuardSlot("IAIMPExternalSettingsDialog.AddRef", 0u, [&] {
    return Plugin(reinterpret_cast<aimp::IAIMPExternalSettingsDialog*>(self))->AddRef();
  });
}
std::uint32_t VF_STDCALL DialogRelease(aimp::IUnknown* self) {
  return GuardSlot("IAIMPExternalSettingsDialog.Release", 0u, [&] {
    return Plugin(reinterpret_cast<aimp::IAIMPExternalSettingsDialog*>(self))->Release();
  });
}
void VF_STDCALL DialogShow(aimp::IAIMPExternalSettingsDialog* self, aimp::WindowHandle parent) {
  GuardSlot("IAIMPExternalSettingsDialog.Show", [&] { Plugin(self)->ShowSettings(parent); });
}

constexpr aimp::IAIMPExternalSettingsDialogVtbl kSettingsDialogSlots = {
    {DialogQueryInterface, DialogAddRef, DialogRelease},
    DialogShow,
};

// The embedded visualisation's slots.
aimp::HResult VF_STDCALL ExtensionQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                                 void** object) {
  return GuardSlot("IAIMPExtensionEmbeddedVisualization.QueryInterface", aimp::kNoInterface,
                   [&] { return Extension(self)->QueryInterface(iid, object); });
}
std::uint32_t VF_STDCALL ExtensionAddRef(aimp::IUnknown* self) {
  return GuardSlot("IAIMPExtensionEmbeddedVisualization.AddRef", 0u,
                   [&] { return Extension(self)->AddRef(); });
}
std::uint32_t VF_STDCALL ExtensionRelease(aimp::IUnknown* self) {
  return GuardSlot("IAIMPExtensionEmbeddedVisualization.Release", 0u,
                   [&] { return Extension(self)->Release(); });
}
// Only the peaks are needed, and the scene has no size limit of its own.
std::uint32_t VF_STDCALL ExtensionGetFlags(aimp::IAIMPExtensionEmbeddedVisualization*) { return 0; }
aimp::HResult VF_STDCALL ExtensionGetMaxDisplaySize(aimp::IAIMPExtensionEmbeddedVisualization*,
                                                    std::int32_t*, std::int32_t*) {
  return aimp::kFail;
}
aimp::HResult VF_STDCALL ExtensionGetName(aimp::IAIMPExtensionEmbeddedVisualization* self,
                                          aimp::IAIMPString** name) {
  return GuardSlot("IAIMPExtensionEmbeddedVisualization.GetName", aimp::kFail,
                   [&] { return Extension(self)->GetName(name); });
}
aimp::HResult VF_STDCALL ExtensionInitialize(aimp::IAIMPExtensionEmbeddedVisualization* self,
                                             std::int32_t width, std::int32_t height) {
  return GuardSlot("IAIMPExtensionEmbeddedVisualization.Initialize", aimp::kFail,
                   [&] { return Extension(self)->Initialize(width, height); });
}
void VF_STDCALL ExtensionFinalize(aimp::IAIMPExtensionEmbeddedVisualization* self) {
  GuardSlot("IAIMPExtensionEmbeddedVisualization.Finalize", [&] { Extension(self)->Finalize(); });
}
void VF_STDCALL ExtensionClick(aimp::IAIMPExtensionEmbeddedVisualization* self, std::int32_t x,
                               std::int32_t y, std::int32_t button) {
  GuardSlot("IAIMPExtensionEmbeddedVisualization.Click",
            [&] { Extension(self)->Click(x, y, button); });
}
void VF_STDCALL ExtensionDraw(aimp::IAIMPExtensionEmbeddedVisualization* self, aimp::Canvas canvas,
                              aimp::TAIMPCurrentVisualData* data) {
  GuardSlot("IAIMPExtensionEmbeddedVisualization.Draw",
            [&] { Extension(self)->Draw(canvas, data); });
}
void VF_STDCALL ExtensionResize(aimp::IAIMPExtensionEmbeddedVisualization* self, std::int32_t width,
                                std::int32_t height) {
  GuardSlot("IAIMPExtensionEmbeddedVisualization.Resize",
            [&] { Extension(self)->Resize(width, height); });
}

constexpr aimp::IAIMPExtensionEmbeddedVisualizationVtbl kExtensionSlots = {
    {ExtensionQueryInterface, ExtensionAddRef, ExtensionRelease},
    ExtensionGetFlags,
    ExtensionGetMaxDisplaySize,
    ExtensionGetName,
    ExtensionInitialize,
    ExtensionFinalize,
    ExtensionClick,
    ExtensionDraw,
    ExtensionResize,
};

// The host's text, copied; empty when it has none.
std::u16string TextOf(const TComRef<aimp::IAIMPString>& text) {
  if (!text) return {};
  return FromHostText(text->Vtbl->GetData(text.Get()), text->Vtbl->GetLength(text.Get()));
}

// Our windows can have an owner only among the platform's own windows: a Windows player's window
// is one, a Linux player's toolkit window is not.
[[maybe_unused]] void* NativeOwner(void* parent) { return parent; }
[[maybe_unused]] void* NativeOwner(std::uint64_t) { return nullptr; }

// The profile folder's file first, this user's own file for the saves the folder refuses; a host
// that names no profile folder gets the places a first-generation host has.
TSettingsPlaces PlacesFromProfile(aimp::IAIMPCore* core) {
  aimp::IAIMPString* folder = nullptr;
  const aimp::HResult answered = core->Vtbl->GetPath(core, aimp::kCorePathProfile, &folder);
  const auto owned = TComRef<aimp::IAIMPString>::Adopt(folder);
  if (answered != aimp::kOk || !owned) return SettingsPlaces();
  const std::u16string profile = TextOf(owned);
  if (profile.empty()) return SettingsPlaces();
  return {ProfileSettingsFilePath(profile), UserSettingsFilePath()};
}

// The host's common configuration where it offers one, the profile folder's file otherwise; the
// file's places are also where the configuration finds settings kept before it was used.
std::shared_ptr<TSettingsStore> SettingsStoreOf(aimp::IAIMPCore* core) {
  TSettingsPlaces places = PlacesFromProfile(core);
  void* object = nullptr;
  const aimp::HResult found = core->Vtbl->Unknown.QueryInterface(
      aimp::AsUnknown(core), &aimp::kIidAIMPServiceConfig, &object);
  auto config = TComRef<aimp::IAIMPServiceConfig>::Adopt(
      found == aimp::kOk ? static_cast<aimp::IAIMPServiceConfig*>(object) : nullptr);
  if (!config) return std::make_shared<TFileSettingsStore>(std::move(places));
  return std::make_shared<TConfigSettingsStore>(
      std::move(config), TComRef<aimp::IAIMPCore>::Share(core), std::move(places));
}

// A store the player's configuration refuses is reported, as at the save itself; the player's
// call goes on.
void StoreSavedSettings(THandedSettingsStore& settings) {
  try {
    settings.Flush();
  } catch (const std::exception& error) {
    ReportContainedFailure("SaveSettings", error.what());
  }
}

}  // namespace

std::int32_t LevelFromPeak(float peak) {
  if (!(peak > 0.0f)) return 0;
  return static_cast<std::int32_t>(std::lround(std::min(peak, 1.0f) * 100.0f));
}

std::u16string ProfileSettingsFilePath(std::u16string_view profileFolder) {
#ifdef _WIN32
  constexpr std::u16string_view kSeparators = u"\\/";
#else
  constexpr std::u16string_view kSeparators = u"/";
#endif
  std::u16string path(profileFolder);
  if (!path.empty() && kSeparators.find(path.back()) == std::u16string_view::npos)
    path += kSeparators.front();
  return path + u"Vindelux Fan.ini";
}

// Each header is a user of the imaging library through the object it leads to, made at the
// host's Initialize; the header itself holds nothing until then.
TCurrentPlugin::TCurrentPlugin()
    : aimp::IAIMPPlugin{&kPluginSlots}, FSettingsDialog{{&kSettingsDialogSlots}, this} {}

// A host that releases the header without finalising it must not leave the extension behind.
TCurrentPlugin::~TCurrentPlugin() { Finalize(); }

aimp::HResult TCurrentPlugin::QueryInterface(const aimp::Guid* iid, void** object) {
  aimp::IAIMPExternalSettingsDialog* dialog = &FSettingsDialog;
  return AnswerQuery(iid, object,
                     {{aimp::kIidUnknown, static_cast<aimp::IAIMPPlugin*>(this)},
                      {aimp::kIidAIMPExternalSettingsDialog, dialog}});
}

const aimp::TChar* TCurrentPlugin::InfoGet(std::int32_t index) const {
  // In the host's form, made once: the host may keep the pointers for the module's life.
  static const THostText kTexts[] = {ToHostText(kPluginName), ToHostText(kAuthorName),
                                     ToHostText(kPluginShortDescription),
                                     ToHostText(kPluginFullDescription), THostText()};
  switch (index) {
    case aimp::kPluginInfoName: return kTexts[0].c_str();
    case aimp::kPluginInfoAuthor: return kTexts[1].c_str();
    case aimp::kPluginInfoShortDescription: return kTexts[2].c_str();
    case aimp::kPluginInfoFullDescription: return kTexts[3].c_str();
    default: return kTexts[4].c_str();
  }
}

aimp::HResult TCurrentPlugin::Initialize(aimp::IAIMPCore* core) {
  if (core == nullptr) return aimp::kPointer;
  const std::lock_guard lock(FLock);
  // A repeated Initialize keeps what the first one registered.
  if (FCore) return aimp::kOk;
  FCore = TComRef<aimp::IAIMPCore>::Share(core);
  FVisual = MakeComObject<TAIMP2Visual>();
  if constexpr (kModuleKeepsItsOwnThread) {
    FThread = std::make_shared<TModuleThread>();
    FHandedSettings = std::make_shared<THandedSettingsStore>(SettingsStoreOf(core));
    FVisual->SetSettingsStore(FHandedSettings);
  } else {
    FVisual->SetSettingsStore(SettingsStoreOf(core));
  }
  FExtension = MakeComObject<TEmbeddedVisualization>(FVisual, FCore, FThread, FHandedSettings);
  return core->Vtbl->RegisterExtension(core, aimp::IidArgument(aimp::kIidAIMPServiceVisualizations),
                                       aimp::AsUnknown(FExtension.Get()));
}

aimp::HResult TCurrentPlugin::Finalize() {
  const std::lock_guard lock(FLock);
  if (!FCore) return aimp::kOk;
  if (FExtension) {
    // The host may have let go of it already; then it says so, which changes nothing here.
    FCore->Vtbl->UnregisterExtension(FCore.Get(), aimp::AsUnknown(FExtension.Get()));
    FExtension.Reset();
  }
  // The settings dialog of the plug-in list closes first, storing nothing, and its Show returns:
  // on the module's own thread that frees the thread for what follows.
  FVisual->CloseSettings();
  // A visualisation the host never finalised stores its settings and stops its clock now, where
  // the clock runs; then the module's thread ends, with nothing of ours left on it.
  const std::function<void()> deinitialize = [&] { FVisual->Deinitialize(); };
  if (FThread)
    FThread->Run(deinitialize);
  else
    deinitialize();
  FThread.reset();
  if (FHandedSettings) StoreSavedSettings(*FHandedSettings);
  FHandedSettings.reset();
  // Nothing of the host's stays held once it has finalised the plug-in.
  FVisual->SetSettingsStore(nullptr);
  FVisual.Reset();
  FCore.Reset();
  return aimp::kOk;
}

void TCurrentPlugin::ShowSettings(aimp::WindowHandle parent) {
  TComRef<TAIMP2Visual> visual;
  std::shared_ptr<TModuleThread> thread;
  std::shared_ptr<THandedSettingsStore> settings;
  {
    const std::lock_guard lock(FLock);
    visual = FVisual;
    thread = FThread;
    settings = FHandedSettings;
  }
  // Before Initialize there is no place to keep the settings in.
  if (!visual) return;
  // The dialog holds the object it shows, not this header, which the host may release meanwhile.
  // Where the module keeps its own thread the dialog is modal there, and this call waits for it;
  // what it reads and what its "Ok" stores go through this thread, the player's.
  if (!thread) return visual->ShowSettingsModal(NativeOwner(parent));
  if (settings) settings->Fetch();
  thread->Run([&] { visual->ShowSettingsModal(nullptr); });
  if (settings) StoreSavedSettings(*settings);
}

TEmbeddedVisualization::TEmbeddedVisualization(TComRef<TAIMP2Visual> visual,
                                               TComRef<aimp::IAIMPCore> core,
                                               std::weak_ptr<TModuleThread> thread,
                                               std::shared_ptr<THandedSettingsStore> handedSettings)
    : aimp::IAIMPExtensionEmbeddedVisualization{&kExtensionSlots},
      FCore(std::move(core)),
      FVisual(std::move(visual)),
      FThread(std::move(thread)),
      FHandedSettings(std::move(handedSettings)) {}

void TEmbeddedVisualization::StoreHandedSettings() const {
  if (FHandedSettings) StoreSavedSettings(*FHandedSettings);
}

void TEmbeddedVisualization::OnControlThread(const std::function<void()>& work) const {
  if constexpr (!kModuleKeepsItsOwnThread) return work();
  // Once the plug-in has finalised there is no thread, and nothing left to control.
  if (const auto thread = FThread.lock()) thread->Run(work);
}

aimp::HResult TEmbeddedVisualization::QueryInterface(const aimp::Guid* iid, void** object) {
  aimp::IAIMPExtensionEmbeddedVisualization* view = this;
  return AnswerQuery(
      iid, object,
      {{aimp::kIidUnknown, view}, {aimp::kIidAIMPExtensionEmbeddedVisualization, view}});
}

aimp::HResult TEmbeddedVisualization::GetName(aimp::IAIMPString** name) const {
  if (name == nullptr) return aimp::kPointer;
  *name = nullptr;
  void* object = nullptr;
  const aimp::HResult made =
      FCore->Vtbl->CreateObject(FCore.Get(), aimp::IidArgument(aimp::kIidAIMPString), &object);
  auto text = TComRef<aimp::IAIMPString>::Adopt(static_cast<aimp::IAIMPString*>(object));
  if (made != aimp::kOk) return made;
  if (!text) return aimp::kFail;
  const THostText plugin = ToHostText(kPluginName);
  const aimp::HResult set =
      text->Vtbl->SetData(text.Get(), plugin.data(), static_cast<std::int32_t>(plugin.size()));
  if (set != aimp::kOk) return set;
  *name = text.Detach();
  return aimp::kOk;
}

aimp::HResult TEmbeddedVisualization::Initialize(std::int32_t width, std::int32_t height) {
  // Counted from now: a timer that never ticks leaves the clock to Draw after its silence.
  StartClockPace(ModuleClock.Pace, platform::GetTickCount());
  StoreHandedSettings();
  if (FHandedSettings) FHandedSettings->Fetch();
  OnControlThread([&] { FVisual->Initialize(); });
  FVisual->DisplayResize(width, height);
  return aimp::kOk;
}

void TEmbeddedVisualization::Finalize() {
  StopClockPace(ModuleClock.Pace);
  OnControlThread([&] { FVisual->Deinitialize(); });
  StoreHandedSettings();
}

void TEmbeddedVisualization::Click(std::int32_t x, std::int32_t y, std::int32_t button) {
  StoreHandedSettings();
  if (button == aimp::kVisualClickButtonLeft) OnControlThread([&] { FVisual->DisplayClick(x, y); });
}

void TEmbeddedVisualization::Draw(aimp::Canvas canvas, const aimp::TAIMPCurrentVisualData* data) {
  StoreHandedSettings();
  // The host may initialise on a thread that never dispatches the clock's timer.
  TurnClockFromDraw(ModuleClock.Pace, ModuleClock.Animation, platform::GetTickCount());
  if (data == nullptr) return FVisual->PaintLevels(canvas, nullptr);
  const TAIMP2Visual::TLevels levels{LevelFromPeak(data->Peaks[0]), LevelFromPeak(data->Peaks[1])};
  FVisual->PaintLevels(canvas, &levels);
}

void TEmbeddedVisualization::Resize(std::int32_t width, std::int32_t height) {
  StoreHandedSettings();
  FVisual->DisplayResize(width, height);
}

}  // namespace vf
