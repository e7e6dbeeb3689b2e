// The element's two clocks of the stream: which renders become frames, and the engine's ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "players/gstreamer/frame_grid.h"
#include "players/gstreamer/stream_clock.h"

namespace vf::gst {
namespace {

constexpr std::uint64_t kMs = 1000000;
constexpr std::uint64_t kFrame = 33333333;  // 30 frames a second

TEST(FrameGrid, TheFirstRenderAtEachPointIsItsFrameAndASeekStartsAgain) {
  const struct {
    const char* what;
    std::vector<std::uint64_t> starts;
    std::vector<std::optional<std::uint64_t>> placed;
  } cases[] = {
      // Blocks of 1024 samples at 44.1 kHz: a render every 23.2 ms, each kept back once.
      {"short blocks",
       {0, 0, 23 * kMs, 46 * kMs, 46 * kMs, 69 * kMs, 93 * kMs},
       {0, std::nullopt, kFrame, std::nullopt, std::nullopt, 2 * kFrame, 3 * kFrame}},
      {"a stream that starts late counts from its first frame",
       {5000 * kMs, 5000 * kMs + kFrame},
       {5000 * kMs, 5000 * kMs + kFrame}},
      {"a seek back by two frames and a jump ahead start the grid there",
       {0, kFrame, 2 * kFrame, 0, 9000 * kMs},
       {0, kFrame, 2 * kFrame, 0, 9000 * kMs}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameGrid grid;
    std::vector<std::optional<std::uint64_t>> placed;
    for (const std::uint64_t start : c.starts) placed.push_back(grid.Place(start, kFrame));
    EXPECT_EQ(placed, c.placed);
  }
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
