#pragma once

#include <cstdint>

#include "platform/api.h"

// Threads as the window system knows them: every window and timer belongs to the thread that made
// it, and only that thread may destroy it.
namespace platform {

using ThreadId = std::uint64_t;

// The calling thread's identifier (GetCurrentThreadId on Windows), never 0.
VF_PLATFORM_API ThreadId CurrentThreadId();

// Names the calling thread for the system's tools (a process listing, a debugger); the system may
// shorten the name.
VF_PLATFORM_API void NameCurrentThread(const char* name);

// Lets go of what the platform keeps for the calling thread (the window system's own per-thread
// state). A thread of the module's own calls it last, before it ends: the platform cannot see a
// thread end by itself.
VF_PLATFORM_API void ReleaseThreadState();

}  // namespace platform
