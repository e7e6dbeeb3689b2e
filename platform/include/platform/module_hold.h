#pragma once

#include "platform/api.h"

// A module that keeps itself loaded. Work a module hands to another thread (the stop of that
// thread's timer, the destruction of its window) may run after the host has unloaded the module as
// far as the host is concerned; a hold keeps the code loaded until that work has run.
namespace platform {

using ModuleHold = void*;

// Takes one reference on the module that contains the address; null when the system refuses (or,
// on Linux, for the program itself, which is never unloaded anyway).
VF_PLATFORM_API ModuleHold HoldModuleOf(const void* address);

// Lets go of a hold. Inside a timer tick the platform is dispatching on the calling thread, the
// reference goes only once the tick's callback has returned into the platform, so the module whose
// code calls this is never unloaded under its own feet. Elsewhere it goes at once: the caller's
// module must then be held by someone else, as a host holds it while it calls in.
VF_PLATFORM_API void ReleaseModuleHold(ModuleHold hold);

}  // namespace platform
