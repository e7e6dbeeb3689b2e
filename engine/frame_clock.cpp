#include "engine/frame_clock.h"

#include <limits>

#include "engine/renderer/rounding.h"

namespace vf {

namespace {

// Whether the channel's fan turns at this tick.
bool AdvanceChannel(const SharedInt (&history)[kLevelHistoryLength], std::int32_t speed,
                    std::int32_t framesCount, SharedInt& counter, SharedInt& frame) {
  double sum = 0.0;
  for (const auto& level : history) sum += Load(level);
  const double average = sum / 100.0;
  const double step = ((speed - 0.1) * average) / 255.0;
  if (!(step > 0.0)) return false;
  // Without frames there is no frame to show; this happens only when no scene was ever created.
  if (framesCount < 1) return false;

  const std::int64_t ticksPerRevolution = RoundHalfEven(framesCount / step);
  std::int64_t ticks = Load(counter);
  if (ticks >= ticksPerRevolution) ticks = 0;
  const std::int64_t advanced = RoundHalfEven(static_cast<double>(ticks) * step);
  Store(frame, static_cast<std::int32_t>(advanced % framesCount));
  // The counter stays below the ticks of one revolution; the wrap only guards a run of years.
  Store(counter, ticks < std::numeric_limits<std::int32_t>::max()
                     ? static_cast<std::int32_t>(ticks + 1)
                     : 0);
  return true;
}

}  // namespace

bool FrameClockStep(TAnimationState& state) {
  const std::int32_t speed = Load(state.Speed);
  const std::int32_t framesCount = Load(state.FramesCount);
  const bool left =
      AdvanceChannel(state.LevelHistoryL, speed, framesCount, state.TickCounter1, state.Frame1);
  const bool right =
      AdvanceChannel(state.LevelHistoryR, speed, framesCount, state.TickCounter2, state.Frame2);
  return left || right;
}

void StartClockPace(TClockPace& pace, std::uint32_t nowMs) {
  pace.LastTimerTick.store(nowMs, std::memory_order_relaxed);
  pace.TurnedUpTo.store(nowMs, std::memory_order_relaxed);
  pace.Running.store(true, std::memory_order_relaxed);
}

void StopClockPace(TClockPace& pace) { pace.Running.store(false, std::memory_order_relaxed); }

void NoteTimerTick(TClockPace& pace, std::uint32_t nowMs) {
  pace.LastTimerTick.store(nowMs, std::memory_order_relaxed);
  pace.TurnedUpTo.store(nowMs, std::memory_order_relaxed);
}

std::uint32_t TurnClockFromDraw(TClockPace& pace, TAnimationState& state, std::uint32_t nowMs) {
  if (!pace.Running.load(std::memory_order_relaxed)) return 0;
  if (nowMs - pace.LastTimerTick.load(std::memory_order_relaxed) <= kDrawnClockSilenceMs) return 0;
  std::uint32_t turned = pace.TurnedUpTo.load(std::memory_order_relaxed);
  const std::uint32_t due = (nowMs - turned) / kFrameClockIntervalMs;
  if (due == 0) return 0;
  const std::uint32_t run = due < kDrawnClockMostTicks ? due : kDrawnClockMostTicks;
  // What a capped run leaves out is dropped, as the timer drops the ticks it missed.
  const std::uint32_t next = due == run ? turned + due * kFrameClockIntervalMs : nowMs;
  // Two threads drawing at once run the due ticks once.
  if (!pace.TurnedUpTo.compare_exchange_strong(turned, next, std::memory_order_relaxed)) return 0;
  for (std::uint32_t i = 0; i < run; ++i) FrameClockStep(state);
  return run;
}

}  // namespace vf
