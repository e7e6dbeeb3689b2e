#pragma once

#include <cstdint>

#include "platform/api.h"

// Window-less timers. A timer belongs to the thread that created it: its callback runs only from
// that thread's message pump (PumpMessages), never on a thread of its own and never in parallel
// with the owner thread's other work. Ticks missed while the thread does not pump are not queued
// up; the next pump delivers one tick for them.
namespace platform {

using WindowHandle = void*;
using TimerId = std::uintptr_t;

// A timer's callback: the context given when the timer was set, and the timer's identifier. The
// context is how a tick reaches the object it drives, with no module-wide state between them.
using TimerCallback = void (*)(void* context, TimerId id);

// Starts a periodic timer on the calling thread; 0 when the platform refuses. The context is
// handed to every tick and must outlive the timer.
VF_PLATFORM_API TimerId SetTimer(std::uint32_t intervalMs, TimerCallback callback, void* context);

// Stops a timer of the calling thread; false when the thread has no such timer. Another thread's
// timer is refused, as Windows refuses it: only the owner may stop it.
VF_PLATFORM_API bool KillTimer(TimerId id);

// The longest interval a timer takes (USER_TIMER_MAXIMUM): a timer set to it rests for weeks.
inline constexpr std::uint32_t kLongestTimerIntervalMs = 0x7FFFFFFF;

// Gives a timer of the calling thread a new interval, counted from now; false when the thread has
// no such timer (another thread's is refused, as by KillTimer).
VF_PLATFORM_API bool ResetTimer(TimerId id, std::uint32_t intervalMs);

// From any thread: the timer's owner gets one tick of it soon, whatever its interval, woken for it
// where it waits; the schedule then goes on from that tick. Nothing happens for a timer that is
// gone.
VF_PLATFORM_API void TickTimerNow(TimerId id);

}  // namespace platform
