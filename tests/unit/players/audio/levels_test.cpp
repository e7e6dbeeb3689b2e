// The levels every player of ours hands the fans, from blocks of any channel count.
#include "players/audio/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vf::audio {
namespace {

// Levels run from 0 to 100 by each channel's peak magnitude. In the first case the left samples
// 0.5 and -0.8 peak at 0.8, which gives 80, and the right ones 0.0 and 0.01 give 1. With six
// channels only the first two of each frame count, so 0.1 and 0.2 give 10 and 20.
TEST(PeakLevels, TakeTheFirstTwoChannelsAndDriveBothFromMono) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> samples;
    int channels;
    ChannelLevels expected;
  };
  const Case cases[] = {
      {"stereo, left loud", {0.5f, 0.0f, -0.8f, 0.01f}, 2, {80, 1}},
      {"mono drives both", {0.25f, -0.5f}, 1, {50, 50}},
      {"six channels: front left and right", {0.1f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f}, 6, {10, 20}},
      {"clipped samples stop at 100", {3.0f, -7.0f}, 2, {100, 100}},
      {"infinities are clipped", {kInf, -kInf}, 2, {100, 100}},
      {"NaN is silence", {kNaN, 0.3f, kNaN, kNaN}, 2, {0, 30}},
      {"no channels", {0.9f}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    // Zero channels would divide by zero here, so one frame is passed instead, and that case still
    // expects no level on either side.
    const auto frames =
        c.channels > 0 ? c.samples.size() / static_cast<std::size_t>(c.channels) : 1;
    const ChannelLevels levels = PeakLevels(c.samples.data(), frames, c.channels);
    EXPECT_EQ(levels.L, c.expected.L) << c.what;
    EXPECT_EQ(levels.R, c.expected.R) << c.what;
  }
}

// Sixteen-bit samples are measured against full scale: -26214 is about 0.8 of it, so it gives 80,
// and 328 is about 0.01, so it gives 1. -32768 and 32767 both come out at 100.
TEST(PeakLevels, SixteenBitSamplesReachFullScaleAtEitherEnd) {
  const struct {
    const char* what;
    std::vector<std::int16_t> samples;
    int channels;
    ChannelLevels expected;
  } cases[] = {
      {"stereo, left loud", {16384, 0, -26214, 328}, 2, {80, 1}},
      {"the most negative sample is full scale", {-32768, 32767}, 2, {100, 100}},
      {"mono drives both", {-8192}, 1, {25, 25}},
      {"eight channels: front left and right",
       {3277, 6554, 32767, 32767, 32767, 32767, 32767, 32767},
       8,
       {10, 20}},
  };
  for (const auto& c : cases) {
    const auto frames = c.samples.size() / static_cast<std::size_t>(c.channels);
    const ChannelLevels levels = PeakLevels(c.samples.data(), frames, c.channels);
    EXPECT_EQ(levels.L, c.expected.L) << c.what;
    EXPECT_EQ(levels.R, c.expected.R) << c.what;
  }
}

}  // namespace
}  // namespace vf::audio
