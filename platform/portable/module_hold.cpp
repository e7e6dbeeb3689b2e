// Module holds on Linux: dlopen of the module's own file takes a reference, dlclose returns it.
// The platform library is a module of its own, so the release that follows a timer tick runs
// here, outside the module it may unload.
#include "platform/module_hold.h"

#include <dlfcn.h>

#include <vector>

#include "dispatch_scope.h"

namespace platform::portable {
namespace {

struct DispatchState {
  int depth = 0;
  std::vector<ModuleHold> deferred;  // released when the outermost dispatch ends
};

thread_local DispatchState tDispatch;

}  // namespace

DispatchScope::DispatchScope() { ++tDispatch.depth; }

DispatchScope::~DispatchScope() {
  if (--tDispatch.depth > 0) return;
  std::vector<ModuleHold> holds;
  holds.swap(tDispatch.deferred);
  for (ModuleHold hold : holds) dlclose(hold);
}

}  // namespace platform::portable

namespace platform {

ModuleHold HoldModuleOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  // RTLD_NOLOAD finds the module already loaded and only counts one more reference; the program
  // itself is not found this way and needs no hold.
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

void ReleaseModuleHold(ModuleHold hold) {
  if (hold == nullptr) return;
  if (portable::tDispatch.depth > 0) {
    portable::tDispatch.deferred.push_back(hold);
    return;
  }
  dlclose(hold);
}

}  // namespace platform
