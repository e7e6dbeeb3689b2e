// The element's two clocks of the stream: which samples make each frame, and the engine's ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "players/gstreamer/frame_slicer.h"
#include "players/gstreamer/stream_clock.h"

namespace vf::gst {
namespace {

constexpr std::uint64_t kMs = 1000000;
constexpr std::uint64_t kFrame = 33333333;  // 30 frames a second

// A block of audio as it arrives.
struct Block {
  std::optional<std::uint64_t> pts;
  std::uint64_t samples;
  bool discontinuous = false;
};

// Where each frame's block starts, in samples since the first block, and its time.
struct Cut {
  std::uint64_t firstSample;
  std::uint64_t pts;
  friend bool operator==(const Cut&, const Cut&) = default;
};

std::vector<Cut> CutsOf(const TFrameRates& rates, const std::vector<Block>& blocks) {
  TFrameSlicer slicer;
  slicer.SetRates(rates);
  std::vector<Cut> cuts;
  std::uint64_t arrived = 0, taken = 0;
  for (const Block& block : blocks) {
    // A new run drops what was kept: its samples are never taken.
    if (slicer.Arrive(block.pts, block.discontinuous, block.samples)) taken = arrived;
    arrived += block.samples;
    while (const std::optional<TFrameSpan> span = slicer.Next()) {
      taken += span->Skip;
      cuts.push_back({taken, span->Pts});
      taken += rates.SamplesPerFrame;
    }
  }
  return cuts;
}

std::vector<Block> EvenBlocks(std::uint64_t samples, std::uint64_t each, std::uint64_t rate) {
  std::vector<Block> blocks;
  for (std::uint64_t first = 0; first < samples; first += each)
    blocks.push_back({first * 1000000000 / rate, std::min(each, samples - first)});
  return blocks;
}

TEST(FrameSlicer, EachFrameIsOneBlockOfItsOwnAudioAtItsPlaceOnTheGrid) {
  const TFrameRates at30{44100, 30, 1, 1470};
  // 44.1 kHz at 24000/1001 frames a second: 1839.34 samples a frame, blocks of 1839.
  const TFrameRates film{44100, 24000, 1001, 1839};
  const struct {
    const char* what;
    TFrameRates rates;
    std::vector<Block> blocks;
    std::vector<Cut> cuts;
  } cases[] = {
      {"blocks shorter than a frame",
       at30,
       EvenBlocks(5000, 1024, 44100),
       {{0, 0}, {1470, kFrame}, {2940, 2 * kFrame}}},
      {"one block of several frames",
       at30,
       {{0, 5000}},
       {{0, 0}, {1470, kFrame}, {2940, 2 * kFrame}}},
      {"a frame rate that is no whole number of samples",
       film,
       {{0, 7400}},
       {{0, 0}, {1839, 41708333}, {3678, 83416666}, {5518, 125125000}}},
      {"a stream that starts late counts from its first block",
       at30,
       {{5000 * kMs, 1470}, {5000 * kMs + kFrame, 1470}},
       {{0, 5000 * kMs}, {1470, 5000 * kMs + kFrame}}},
      {"a seek back starts a run there, dropping the partial frame",
       at30,
       {{0, 2000}, {0, 1470}},
       {{0, 0}, {2000, 0}}},
      {"a jump ahead starts a run there",
       at30,
       {{0, 1470}, {9000 * kMs, 1470}},
       {{0, 0}, {1470, 9000 * kMs}}},
      {"timestamps a little off go on counting samples",
       at30,
       {{0, 1000}, {23 * kMs, 1000}, {44 * kMs, 1000}},
       {{0, 0}, {1470, kFrame}}},
      {"a marked discontinuity starts a run",
       at30,
       {{0, 1000}, {std::nullopt, 1470, true}},
       {{1000, 22675736}}},
      {"unstamped blocks follow on from the samples before",
       at30,
       {{std::nullopt, 1000}, {std::nullopt, 2000}},
       {{0, 0}, {1470, kFrame}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CutsOf(c.rates, c.blocks), c.cuts);
  }
}

TEST(FrameSlicer, TheSameAudioGivesTheSameFramesHoweverItIsCutIntoBlocks) {
  const TFrameRates rates{48000, 60, 1, 800};
  const std::vector<Cut> whole = CutsOf(rates, {{0, 48000}});
  EXPECT_EQ(whole.size(), 60u);
  for (const std::uint64_t each : {1, 799, 801, 4096})
    EXPECT_EQ(CutsOf(rates, EvenBlocks(48000, each, 48000)), whole) << each;
}

TEST(FrameSlicer, OtherRatesStartARun) {
  TFrameSlicer slicer;
  EXPECT_TRUE(slicer.SetRates({44100, 30, 1, 1470}));
  EXPECT_TRUE(slicer.Arrive(0, false, 1000));
  EXPECT_FALSE(slicer.SetRates({44100, 30, 1, 1470}));
  EXPECT_TRUE(slicer.SetRates({48000, 30, 1, 1600}));
  // The samples kept at the old rate are gone: a frame needs a whole block of the new one.
  EXPECT_TRUE(slicer.Arrive(kFrame, false, 1000));
  EXPECT_EQ(slicer.Next(), std::nullopt);
}

TEST(StreamClock, OneTickPer30MsOfTheStreamWithoutABurstAfterASeek) {
  TStreamClock clock;
  std::uint32_t ticks = 0;
  // Ten seconds of frames: 333 ticks, however the frames fall.
  for (std::uint64_t frame = 0; frame < 300; ++frame)
    ticks += clock.TicksDue(frame * kFrame, (frame + 1) * kFrame);
  EXPECT_EQ(ticks, 333u);
  // A seek back by half a second: the fans go on at once rather than waiting for the stream to
  // catch up.
  EXPECT_EQ(clock.TicksDue(9500 * kMs, 9500 * kMs + kFrame), 1u);
  // A seek a minute ahead: the count starts again there, no minute of ticks at once.
  EXPECT_EQ(clock.TicksDue(70000 * kMs, 70000 * kMs + kFrame), 1u);
  // A frame whose span ends before a tick is due runs none.
  EXPECT_EQ(clock.TicksDue(70000 * kMs + kFrame, 70000 * kMs + kFrame + 10 * kMs), 0u);
}

}  // namespace
}  // namespace vf::gst
