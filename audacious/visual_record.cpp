#include "audacious/visual_record.h"

#include "fanhost/audio_analysis.h"

namespace audacious_plugin {

aimp::TAIMPVisualData MakeVisualRecord(const float* pcm, int channels) {
  fanhost::StereoAudio audio;
  audio.samples.resize(2 * kPlayerFrames);
  if (channels > 0) {
    const int right = channels > 1 ? 1 : 0;
    for (int frame = 0; frame < kPlayerFrames; ++frame) {
      audio.samples[2 * frame] = pcm[frame * channels];
      audio.samples[2 * frame + 1] = pcm[frame * channels + right];
    }
  }
  aimp::TAIMPVisualData data{};
  fanhost::AnalyseFrame(audio, 0, kPlayerFrames, data);
  return data;
}

}  // namespace audacious_plugin
