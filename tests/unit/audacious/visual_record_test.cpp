// The record made of Audacious' interleaved blocks gives each fan its own channel: the first two
// channels of any layout, a mono channel on both, nothing from a block without channels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audacious/visual_record.h"

namespace {

// A block whose channel c holds a square wave of amplitudes[c].
std::vector<float> Block(const std::vector<float>& amplitudes) {
  const int channels = static_cast<int>(amplitudes.size());
  std::vector<float> pcm(static_cast<std::size_t>(audacious_plugin::kPlayerFrames * channels));
  for (int frame = 0; frame < audacious_plugin::kPlayerFrames; ++frame)
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<std::size_t>(frame * channels + c)] =
          (frame / 8 % 2 == 0 ? 1.0f : -1.0f) * amplitudes[static_cast<std::size_t>(c)];
  return pcm;
}

TEST(AudaciousVisualRecord, EachFanTakesItsOwnChannel) {
  const struct {
    const char* layout;
    std::vector<float> amplitudes;
    std::int32_t levelL, levelR;
  } cases[] = {
      {"stereo", {0.8f, 0.2f}, 80, 20},
      {"stereo, right only", {0.0f, 0.5f}, 0, 50},
      {"mono on both fans", {0.3f}, 30, 30},
      {"5.1: front left and right", {0.6f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f}, 60, 10},
  };
  // One maker for every block, as the plug-in has: nothing of a block stays for the next.
  audacious_plugin::VisualRecordMaker maker;
  for (const auto& c : cases) {
    const auto pcm = Block(c.amplitudes);
    const auto data = maker.Make(pcm.data(), static_cast<int>(c.amplitudes.size()));
    EXPECT_EQ(data.LevelL, c.levelL) << c.layout;
    EXPECT_EQ(data.LevelR, c.levelR) << c.layout;
    // The wave forms are the channels' own samples.
    const float right = c.amplitudes.size() > 1 ? c.amplitudes[1] : c.amplitudes[0];
    EXPECT_EQ(data.WaveForm[0][0], std::lround(c.amplitudes[0] * 127.0f)) << c.layout;
    EXPECT_EQ(data.WaveForm[1][0], std::lround(right * 127.0f)) << c.layout;
    EXPECT_EQ(data.WaveForm[1][8], -std::lround(right * 127.0f)) << c.layout;
  }
}

TEST(AudaciousVisualRecord, NoChannelsGiveSilenceEvenAfterLoudBlocks) {
  audacious_plugin::VisualRecordMaker maker;
  const auto loud = Block({1.0f, 1.0f});
  ASSERT_EQ(maker.Make(loud.data(), 2).LevelL, 100);
  const auto data = maker.Make(nullptr, 0);
  EXPECT_EQ(data.LevelL, 0);
  EXPECT_EQ(data.LevelR, 0);
}

}  // namespace
