#include "players/gstreamer/stream_clock.h"

#include <algorithm>

#include "engine/frame_clock.h"

namespace vf::gst {

namespace {

constexpr std::uint64_t kNanosecondsPerMs = 1000000;
constexpr std::uint64_t kTick = kFrameClockIntervalMs * kNanosecondsPerMs;
// A step further than this ahead of the last frame is a seek or a gap; any step back is a seek.
constexpr std::uint64_t kLargestStep = 1000 * kNanosecondsPerMs;

}  // namespace

std::uint32_t TStreamClock::TicksDue(std::uint64_t start, std::uint64_t end) {
  end = std::max(start, end);
  if (!FStarted || start < FLastStart || start > FLastEnd + kLargestStep) {
    FStarted = true;
    FOrigin = start;
    FTicks = 0;
  }
  FLastStart = start;
  FLastEnd = end;
  const std::uint64_t reached = end >= FOrigin ? (end - FOrigin) / kTick : 0;
  if (reached <= FTicks) return 0;
  const std::uint64_t due = reached - FTicks;
  FTicks = reached;
  return static_cast<std::uint32_t>(due);
}

}  // namespace vf::gst
