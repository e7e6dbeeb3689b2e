#pragma once

#include <atomic>
#include <cstdint>

// An engine's record of level histories, parameter copies and frame indices. Levels are written
// where they arrive (a player's render thread) while the clock reads them and writes the frame
// indices where it ticks, which may be another thread. Each field is a whole 32-bit value read and
// written atomically; no ordering between fields is needed.
namespace vf {

inline constexpr int kLevelHistoryLength = 100;

using SharedInt = std::atomic<std::int32_t>;
static_assert(SharedInt::is_always_lock_free);

struct TAnimationState {
  SharedInt LevelHistoryL[kLevelHistoryLength] = {};
  SharedInt LevelHistoryR[kLevelHistoryLength] = {};
  SharedInt Fan{0};
  SharedInt Background{0};
  SharedInt Speed{0};
  SharedInt FramesCount{0};
  SharedInt Frame1{0};
  SharedInt Frame2{0};
  SharedInt TickCounter1{0};
  SharedInt TickCounter2{0};
};

// Shifts both histories by one place towards the oldest entry and appends the new levels.
void PushLevels(TAnimationState& state, std::int32_t levelL, std::int32_t levelR);

// Relaxed whole-value access: the fields carry no ordering between each other.
inline std::int32_t Load(const SharedInt& field) { return field.load(std::memory_order_relaxed); }
inline void Store(SharedInt& field, std::int32_t value) {
  field.store(value, std::memory_order_relaxed);
}

// Brings an index into 0 .. count - 1 in one step, so that an index another thread stores meanwhile
// is either wrapped or kept whole, never overwritten with a stale one.
inline void WrapIndex(SharedInt& index, std::int32_t count) {
  std::int32_t seen = Load(index);
  while (!index.compare_exchange_weak(seen, seen % count, std::memory_order_relaxed)) {
  }
}

}  // namespace vf
