#pragma once

#include "fanhost/audio.h"
#include "host/aimp_sdk.h"

// The first-generation record made of what Audacious hands a visualiser: 512 frames of
// interleaved float samples with any number of channels. Mono shows on both fans; of more than two
// channels the first two (front left and right) are taken.
namespace audacious_plugin {

inline constexpr int kPlayerFrames = 512;

// Makes the records of the blocks one after the other through one buffer, so the player's
// thread allocates nothing per block once the first record is made.
class VisualRecordMaker {
 public:
  aimp::TAIMPVisualData Make(const float* pcm, int channels);

 private:
  fanhost::StereoAudio FAudio;
};

}  // namespace audacious_plugin
