#include "module/module_clock.h"

#include <algorithm>

#include "module/thread_handoff.h"
#include "platform/clock.h"

namespace vf {

namespace {

// Takes the timer out of the resting ones; whether it was among them.
bool TakeResting(TModuleClock::TResting& resting, platform::TimerId id) {
  const std::lock_guard guard(resting.Lock);
  const auto before = resting.Timers.size();
  std::erase_if(resting.Timers, [id](const auto& timer) { return timer.first == id; });
  resting.Any.store(!resting.Timers.empty(), std::memory_order_relaxed);
  return resting.Timers.size() != before;
}

}  // namespace

TModuleClock ModuleClock;

void WakeRestingClocks(TModuleClock& clock) {
  auto& resting = clock.Resting;
  // Asked at every drawing of a level: nothing resting costs one load.
  if (!resting.Any.load(std::memory_order_relaxed)) return;
  const std::lock_guard guard(resting.Lock);
  for (auto& [timer, asked] : resting.Timers) {
    if (std::exchange(asked, true)) continue;
    platform::TickTimerNow(timer);
    // Drawing leaves the clock to the timer while its tick comes.
    NoteTimerTick(clock.Pace, platform::GetTickCount());
  }
}

void ForgetRestingClock(TModuleClock& clock, platform::TimerId id) {
  TakeResting(clock.Resting, id);
}

void FrameClockTick(void* context, platform::TimerId id) {
  auto& clock = *static_cast<TModuleClock*>(context);
  // Standing fans rest the clock after a second, until a level wakes it (WakeRestingClocks);
  // a tick of a resting clock that turns them sets it going again.
  if (FrameClockStep(clock.Animation)) {
    clock.Pace.StandingTicks.store(0, std::memory_order_relaxed);
    if (TakeResting(clock.Resting, id)) platform::ResetTimer(id, kFrameClockIntervalMs);
  } else if (clock.Pace.StandingTicks.fetch_add(1, std::memory_order_relaxed) + 1 >=
             kStandingTicksBeforeRest) {
    auto& resting = clock.Resting;
    const std::lock_guard guard(resting.Lock);
    auto it = std::find_if(resting.Timers.begin(), resting.Timers.end(),
                           [id](const auto& timer) { return timer.first == id; });
    if (it != resting.Timers.end()) {
      it->second = false;  // woken for nothing: a later level may ask again
    } else if (platform::ResetTimer(id, platform::kLongestTimerIntervalMs)) {
      resting.Timers.emplace_back(id, false);
      resting.Any.store(true, std::memory_order_relaxed);
    }
  }
  NoteTimerTick(clock.Pace, platform::GetTickCount());
  // The tick comes from the owner thread's message loop: the right moment for the work other
  // threads handed over to it.
  RunHandedOverWork();
}

}  // namespace vf
