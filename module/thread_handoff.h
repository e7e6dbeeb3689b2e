#pragma once

#include <cstddef>
#include <functional>

#include "platform/thread.h"

// Work that only one thread may do: destroying the windows it made and stopping its timers, which
// the window system refuses to any other thread. The host may call into the module from any
// thread, so such work is handed over to its owner, and runs when the owner next enters the
// module: at its next slot call or its next clock tick, which its message loop delivers, woken for
// it where the loop sleeps. Nobody
// waits for it: the module keeps itself loaded until the work has run, so a host may unload it
// at once, and lets go after the work, from the platform, once the module's code has returned.
namespace vf {

// Queues the work for the owner thread, also when the caller is the owner: it then runs after
// what the caller is doing now, such as the window's own close handling.
void HandOver(platform::ThreadId owner, std::function<void()> work);

// Runs the work at once when the caller is the owner, and hands it over otherwise.
void RunOnOwner(platform::ThreadId owner, std::function<void()> work);

// Runs the work handed over to the calling thread, in the order it came.
void RunHandedOverWork();

// How many pieces of work wait for the given thread.
std::size_t HandedOverWorkPending(platform::ThreadId owner);

}  // namespace vf
