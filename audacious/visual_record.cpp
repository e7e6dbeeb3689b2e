#include "audacious/visual_record.h"

#include <algorithm>

#include "fanhost/audio_analysis.h"

namespace audacious_plugin {

aimp::TAIMPVisualData VisualRecordMaker::Make(const float* pcm, int channels) {
  FAudio.samples.resize(2 * kPlayerFrames);
  if (channels > 0) {
    const int right = channels > 1 ? 1 : 0;
    for (int frame = 0; frame < kPlayerFrames; ++frame) {
      FAudio.samples[2 * frame] = pcm[frame * channels];
      FAudio.samples[2 * frame + 1] = pcm[frame * channels + right];
    }
  } else {
    std::fill(FAudio.samples.begin(), FAudio.samples.end(), 0.0f);
  }
  aimp::TAIMPVisualData data{};
  fanhost::AnalyseFrame(FAudio, 0, kPlayerFrames, data);
  return data;
}

}  // namespace audacious_plugin
