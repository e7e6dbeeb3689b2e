#pragma once

#include <atomic>
#include <cstdint>

#include "engine/animation_state.h"

// The 30 ms frame clock: each tick turns the average level of each channel into a step of that
// channel's frame index. The clock has no timer of its own: whoever drives it says when a tick is
// due, from a real timer, from drawing, or from a stream's time.
namespace vf {

inline constexpr std::uint32_t kFrameClockIntervalMs = 30;

// One tick over the given state: the left channel first, then the right one. Whether either fan
// turned.
bool FrameClockStep(TAnimationState& state);

// Ticks in a row at which no fan turned, a second's worth, after which a clock's timer may rest
// until a level wakes it: standing fans wake nobody.
inline constexpr std::uint32_t kStandingTicksBeforeRest = 33;

// When the clock last turned, for a driver whose timer may never be dispatched (a player that
// initialises the visualisation on a thread it never pumps): drawing then turns the clock instead.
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

// The clock starts (its timer just made) or stops at the given time.
void StartClockPace(TClockPace& pace, std::uint32_t nowMs);
void StopClockPace(TClockPace& pace);
// The timer ticked; drawing leaves the clock to it from now on.
void NoteTimerTick(TClockPace& pace, std::uint32_t nowMs);
// From a drawing: once the timer has been silent for more than kDrawnClockSilenceMs, runs the
// ticks due since the clock last turned (at most kDrawnClockMostTicks) and returns how many.
std::uint32_t TurnClockFromDraw(TClockPace& pace, TAnimationState& state, std::uint32_t nowMs);

}  // namespace vf
