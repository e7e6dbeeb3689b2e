#include "platform/module_loader.h"

#include <dlfcn.h>

namespace platform {

ModuleHandle LoadModule(const std::string& path, std::string& error) {
  // RTLD_LOCAL keeps two plug-ins from resolving each other's symbols, as separate DLLs would.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return module;
}

void* GetModuleSymbol(ModuleHandle module, const char* name) {
  return module != nullptr ? dlsym(module, name) : nullptr;
}

bool UnloadModule(ModuleHandle module) { return module != nullptr && dlclose(module) == 0; }

bool ModuleIsLoaded(const std::string& path) {
  // RTLD_NOLOAD only finds a loaded module, and counts a reference that is returned at once.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return false;
  dlclose(module);
  return true;
}

std::string ModuleFileName(const std::string& baseName) { return baseName + ".so"; }

}  // namespace platform
