#include "audacious/fan_module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace audacious_plugin {

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
    return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return {};
  std::string path(resolved);
  return path.substr(0, path.rfind('/'));
}

bool FanModule::Load() {
  const std::string path = OwnFolder() + "/" + platform::ModuleFileName("VindeluxFan");
  FModule = platform::LoadModule(path, FError);
  if (FModule == nullptr) return false;
  const auto query = reinterpret_cast<aimp::QueryVisualProc>(
      platform::GetModuleSymbol(FModule, aimp::kQueryVisualName));
  if (query == nullptr) {
    FError = path + " has no " + aimp::kQueryVisualName;
    Unload();
    return false;
  }
  query(&FPlugin);
  if (FPlugin == nullptr) {
    FError = path + " handed out no plug-in object";
    Unload();
    return false;
  }
  // The clock it starts runs from this thread's message dispatch, which the caller pumps.
  FPlugin->Vtbl->Initialize(FPlugin);
  return true;
}

void FanModule::Unload() {
  if (FPlugin != nullptr) {
    FPlugin->Vtbl->Deinitialize(FPlugin);
    FPlugin->Vtbl->Release(FPlugin);
    FPlugin = nullptr;
  }
  if (FModule != nullptr) {
    platform::UnloadModule(FModule);
    FModule = nullptr;
  }
}

void FanModule::Resize(int width, int height) {
  if (FPlugin != nullptr) FPlugin->Vtbl->DisplayResize(FPlugin, width, height);
}

void FanModule::Render(platform::DeviceContext dc, const aimp::TAIMPVisualData& data) {
  // The slot takes a pointer to a record it may treat as its own for the call.
  auto copy = data;
  if (FPlugin != nullptr) FPlugin->Vtbl->DisplayRender(FPlugin, dc, &copy);
}

void FanModule::Click(int x, int y) {
  if (FPlugin != nullptr) FPlugin->Vtbl->DisplayClick(FPlugin, x, y);
}

}  // namespace audacious_plugin
