/*
 * Loads a plug-in module, finds the export for the interface generation asked for, and hands out
 * holders that each own one reference to what an export returns. Load always unloads first and
 * keeps the module only when the needed export exists, setting the error text otherwise. The query
 * methods call the export that was found, and give an empty holder when it is missing.
 */
#include "players/fanhost/module_host.h"

#include <filesystem>

#include "platform/module_services.h"
#include "platform/text.h"

namespace fanhost {

// The self check keeps a self-move from releasing the very reference it would keep.
PluginRef& PluginRef::operator=(PluginRef&& other) noexcept {
  if (this != &other) {
    Reset();
    FPlugin = other.Detach();
  }
  return *this;
}

aimp::IVisualPlugin* PluginRef::Detach() {
  aimp::IVisualPlugin* plugin = FPlugin;
  FPlugin = nullptr;
  return plugin;
}

void PluginRef::Reset() {
  // The holder is emptied before Release runs, so it never points at an object it has already
  // released.
  if (FPlugin != nullptr) FPlugin->Vtbl->Release(Detach());
}

bool ModuleHost::Load(const std::string& path, PluginInterface needed) {
  Unload();
  FModule = platform::LoadModule(path, FError);
  if (FModule == nullptr) {
    FError = "cannot load " + path + ": " + FError;
    return false;
  }
  FQueryVisual = reinterpret_cast<aimp::QueryVisualProc>(
      platform::GetModuleSymbol(FModule, aimp::kQueryVisualName));
  FGetHeader = reinterpret_cast<aimp::PluginGetHeaderProc>(
      platform::GetModuleSymbol(FModule, aimp::kPluginGetHeaderName));
  const bool current = needed == PluginInterface::Current;
  // Both exports are looked up, but only the one for the generation asked for decides success.
  if ((current ? FGetHeader != nullptr : FQueryVisual != nullptr)) return true;
  FError =
      path + " has no export " + (current ? aimp::kPluginGetHeaderName : aimp::kQueryVisualName);
  Unload();
  return false;
}

void ModuleHost::Unload() {
  if (FModule != nullptr) platform::UnloadModule(FModule);
  FModule = nullptr;
  FQueryVisual = nullptr;
  FGetHeader = nullptr;
}

PluginRef ModuleHost::QueryVisual() const {
  PluginRef plugin;
  if (FQueryVisual != nullptr) FQueryVisual(plugin.Slot());
  return plugin;
}

HeaderRef ModuleHost::QueryHeader() const {
  aimp::IAIMPPlugin* header = nullptr;
  if (FGetHeader == nullptr || FGetHeader(&header) != aimp::kOk) return HeaderRef();
  return HeaderRef(header);
}

std::string ModulePathBesideExecutable(const std::string& baseName) {
  const std::filesystem::path exe(platform::Utf16ToUtf8(platform::HostExecutablePath()));
  return (exe.parent_path() / platform::ModuleFileName(baseName)).string();
}

std::string Narrow(const char16_t* text) {
  return text != nullptr ? platform::Utf16ToUtf8(text) : std::string("(null)");
}

std::string Narrow(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace fanhost
