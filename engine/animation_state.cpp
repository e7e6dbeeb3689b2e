/*
 * Keeps each channel's last hundred levels, oldest at index 0, shifting every entry down one place
 * before storing the newest last.
 */
#include "engine/animation_state.h"

namespace vf {

namespace {

void Push(SharedInt (&history)[kLevelHistoryLength], std::int32_t level) {
  // Copies front to back, so each entry is read before it is overwritten and the old entry 0 is
  // dropped.
  for (int i = 0; i < kLevelHistoryLength - 1; ++i) Store(history[i], Load(history[i + 1]));
  Store(history[kLevelHistoryLength - 1], level);
}

}  // namespace

void PushLevels(TAnimationState& state, std::int32_t levelL, std::int32_t levelR) {
  Push(state.LevelHistoryL, levelL);
  Push(state.LevelHistoryR, levelR);
}

}  // namespace vf
