#include "players/audio/levels.h"

#include <algorithm>
#include <cmath>

namespace vf::audio {

std::int32_t LevelOfPeak(float peak) {
  if (!(peak > 0.0f)) return 0;
  return static_cast<std::int32_t>(std::lround(std::min(1.0f, peak) * 100.0f));
}

ChannelLevels PeakLevels(const float* interleaved, std::size_t frames, int channels) {
  if (channels <= 0 || interleaved == nullptr) return {};
  const auto stride = static_cast<std::size_t>(channels);
  const std::size_t right = channels > 1 ? 1 : 0;
  float peakL = 0.0f, peakR = 0.0f;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float* samples = interleaved + frame * stride;
    // A NaN compares false and is passed over.
    peakL = std::max(peakL, std::fabs(samples[0]));
    peakR = std::max(peakR, std::fabs(samples[right]));
  }
  return {LevelOfPeak(peakL), LevelOfPeak(peakR)};
}

}  // namespace vf::audio
