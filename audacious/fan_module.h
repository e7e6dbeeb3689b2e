#pragma once

#include <string>

#include "host/aimp_sdk.h"
#include "platform/module_loader.h"
#include "platform/surface.h"

// The visualisation module as the Audacious plug-ins hold it: the module file beside the plug-in's
// own resolved file, loaded like a player loads it, and one first-generation plug-in object from
// its export, driven in the documented order. Everything on the player's main thread.
namespace audacious_plugin {

class FanModule {
 public:
  FanModule() = default;
  FanModule(const FanModule&) = delete;
  FanModule& operator=(const FanModule&) = delete;
  ~FanModule() { Unload(); }

  // Loads the module and initialises its plug-in object; false with LastError() set otherwise.
  bool Load();
  // De-initialises and releases the plug-in object, then unloads the module.
  void Unload();
  bool Loaded() const { return FPlugin != nullptr; }
  const std::string& LastError() const { return FError; }

  void Resize(int width, int height);
  void Render(platform::DeviceContext dc, const aimp::TAIMPVisualData& data);
  void Click(int x, int y);

 private:
  platform::ModuleHandle FModule = nullptr;
  aimp::IVisualPlugin* FPlugin = nullptr;
  std::string FError;
};

// The folder of the file this code was loaded from, symbolic links resolved: the package links
// the plug-ins into the player's folder from the folder that also holds the module.
std::string OwnFolder();

}  // namespace audacious_plugin
