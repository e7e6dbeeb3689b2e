#include "players/audio/levels.h"

#include <algorithm>
#include <cmath>

namespace vf::audio {

std::int32_t LevelOfPeak(float peak) {
  if (!(peak > 0.0f)) return 0;
  return static_cast<std::int32_t>(std::lround(std::min(1.0f, peak) * 100.0f));
}

namespace {

// The peak magnitude of the first two channels of each frame, in the samples' own units.
template <typename Sample, typename Magnitude>
ChannelLevels Peaks(const Sample* interleaved, std::size_t frames, int channels, float fullScale,
                    Magnitude magnitude) {
  if (channels <= 0 || interleaved == nullptr) return {};
  const auto stride = static_cast<std::size_t>(channels);
  const std::size_t right = channels > 1 ? 1 : 0;
  float peakL = 0.0f, peakR = 0.0f;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const Sample* samples = interleaved + frame * stride;
    // A NaN compares false and is passed over.
    peakL = std::max(peakL, magnitude(samples[0]));
    peakR = std::max(peakR, magnitude(samples[right]));
  }
  return {LevelOfPeak(peakL / fullScale), LevelOfPeak(peakR / fullScale)};
}

}  // namespace

ChannelLevels PeakLevels(const float* interleaved, std::size_t frames, int channels) {
  return Peaks(interleaved, frames, channels, 1.0f, [](float sample) { return std::fabs(sample); });
}

ChannelLevels PeakLevels(const std::int16_t* interleaved, std::size_t frames, int channels) {
  // -32768 is full scale as much as 32767 is.
  return Peaks(interleaved, frames, channels, 32768.0f,
               [](std::int16_t sample) { return std::fabs(static_cast<float>(sample)); });
}

}  // namespace vf::audio
