#pragma once

#include "host/aimp_sdk.h"

// The first-generation record made of what Audacious hands a visualiser: 512 frames of
// interleaved float samples with any number of channels. Mono shows on both fans; of more than two
// channels the first two (front left and right) are taken.
namespace audacious_plugin {

inline constexpr int kPlayerFrames = 512;

aimp::TAIMPVisualData MakeVisualRecord(const float* pcm, int channels);

}  // namespace audacious_plugin
