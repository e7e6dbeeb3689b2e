#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Stereo audio as our players hold it: interleaved float samples in -1 .. 1.
namespace vf::audio {

struct StereoAudio {
  std::uint32_t sampleRate = 44100;
  std::vector<float> samples;  // left, right, left, right, ...

  std::size_t Frames() const { return samples.size() / 2; }
  double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

}  // namespace vf::audio
