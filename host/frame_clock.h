#pragma once

#include <atomic>
#include <cstdint>

#include "host/animation_state.h"
#include "platform/timer.h"
#include "renderer/rounding.h"

// The 30 ms frame clock: each tick turns the average level of each channel into a step of that
// channel's frame index.
namespace vf {

inline constexpr std::uint32_t kFrameClockIntervalMs = 30;

// One tick over the given state: the left channel first, then the right one. Whether either fan
// turned.
bool FrameClockStep(TAnimationState& state);

// Ticks in a row at which no fan turned, a second's worth, after which the clock's timer rests
// until a level wakes it: standing fans wake nobody.
inline constexpr std::uint32_t kStandingTicksBeforeRest = 33;

// When the clock last turned, for the current interface, whose host may initialise the
// visualisation on a thread that never dispatches its timer: drawing then turns the clock instead.
// Milliseconds of the system's tick count, compared by their wrapping difference.
struct TClockPace {
  std::atomic<bool> Running{false};
  std::atomic<std::uint32_t> LastTimerTick{0};  // the timer's last tick, or the clock's start
  std::atomic<std::uint32_t> TurnedUpTo{0};     // the time up to which ticks have run
  std::atomic<std::uint32_t> StandingTicks{0};  // ticks in a row at which no fan turned
};

// The timer has been silent too long after more than four of its periods.
inline constexpr std::uint32_t kDrawnClockSilenceMs = 4 * kFrameClockIntervalMs;
// At most this many ticks from one drawing: a long pause moves the fans on, without a burst.
inline constexpr std::uint32_t kDrawnClockMostTicks = 8;

// The module's pace, shared like AnimationState.
extern TClockPace ClockPace;

// The clock starts (its timer just made) or stops at the given time.
void StartClockPace(TClockPace& pace, std::uint32_t nowMs);
void StopClockPace(TClockPace& pace);
// The timer ticked; drawing leaves the clock to it from now on.
void NoteTimerTick(TClockPace& pace, std::uint32_t nowMs);
// From a drawing: once the timer has been silent for more than kDrawnClockSilenceMs, runs the
// ticks due since the clock last turned (at most kDrawnClockMostTicks) and returns how many.
std::uint32_t TurnClockFromDraw(TClockPace& pace, TAnimationState& state, std::uint32_t nowMs);

// From any thread that hands in a level: asks each resting clock's owner for a tick, which sets
// it going again if the fans turn.
void WakeRestingClocks(TClockPace& pace);
// The timer is stopped: it rests no more.
void ForgetRestingClock(platform::TimerId id);

// The timer callback: one tick over the module's AnimationState, noted in its ClockPace; after a
// second of standing fans it rests its timer.
void VF_STDCALL FrameClockTick(platform::WindowHandle window, std::uint32_t message,
                               platform::TimerId id, std::uint32_t time);

}  // namespace vf
