#pragma once

#include <cstddef>
#include <cstdint>

// The level of each channel as a player reports it to a visualisation, and as the fans' engine
// takes it: the peak of a block's samples, 0 to 100.
namespace vf::audio {

struct ChannelLevels {
  std::int32_t L = 0;
  std::int32_t R = 0;
};

// A peak magnitude as a level: 1 and louder give 100; NaN gives 0.
std::int32_t LevelOfPeak(float peak);

// The levels of `frames` interleaved frames of `channels` float samples: the left one from the
// first channel, the right one from the second; a mono block drives both. Of more than two
// channels the first two (front left and right) count. No channels give silence.
ChannelLevels PeakLevels(const float* interleaved, std::size_t frames, int channels);
// The same of 16-bit samples, full scale at 32768.
ChannelLevels PeakLevels(const std::int16_t* interleaved, std::size_t frames, int channels);

}  // namespace vf::audio
