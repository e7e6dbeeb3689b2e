#pragma once

#include <windows.h>

// Marks the calling thread as dispatching a timer tick into module code. Module holds released
// meanwhile are kept until the tick ends; the last of them is returned by the caller's final jump
// into FreeLibrary, since the platform is linked into the module and no code of it may run once
// its last reference is gone.
namespace platform::win32 {

void BeginDispatch();
// The hold the caller must still free after leaving its own code (null when none); the others are
// freed here, which cannot unload the module while the returned one keeps it.
HMODULE EndDispatch();

}  // namespace platform::win32
