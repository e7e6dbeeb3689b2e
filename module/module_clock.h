#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/animation_state.h"
#include "engine/frame_clock.h"
#include "platform/timer.h"

// The clock the module's plug-in objects share: one level history and one set of frame indices for
// the whole module, so that every object of it shows the same fans, the pace of its timers, and
// the timers that rest while the fans stand. Each object's 30 ms timer reaches it as its context.
namespace vf {

struct TModuleClock {
  TAnimationState Animation;
  TClockPace Pace;
  // The timers resting while the fans stand, and whether a tick of theirs was asked for since.
  struct TResting {
    std::mutex Lock;
    std::vector<std::pair<platform::TimerId, bool>> Timers;
    std::atomic<bool> Any{false};
  } Resting;
};

// Zero at module load and never cleared afterwards.
extern TModuleClock ModuleClock;

// From any thread that hands in a level: asks each resting clock's owner for a tick, which sets
// it going again if the fans turn.
void WakeRestingClocks(TModuleClock& clock);
// The timer is stopped: it rests no more.
void ForgetRestingClock(TModuleClock& clock, platform::TimerId id);

// The timer callback, its context the TModuleClock: one tick of its animation, noted in its pace;
// after a second of standing fans it rests its timer.
void FrameClockTick(void* context, platform::TimerId id);

}  // namespace vf
