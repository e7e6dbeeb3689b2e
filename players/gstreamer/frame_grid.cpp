#include "players/gstreamer/frame_grid.h"

namespace vf::gst {

namespace {

// A step further than this ahead of the grid's next point is a seek or a gap; any step back from
// the last render is a seek. The grid starts again there.
constexpr std::uint64_t kLargestStep = 1000000000;

}  // namespace

std::optional<std::uint64_t> TFrameGrid::Place(std::uint64_t start, std::uint64_t frameDuration) {
  if (frameDuration == 0) return start;
  const std::uint64_t next = FOrigin + FNext * frameDuration;
  if (!FStarted || start < FLastStart || start > next + kLargestStep) {
    FStarted = true;
    FOrigin = start;
    FNext = 0;
  }
  FLastStart = start;
  const std::uint64_t sinceOrigin = start >= FOrigin ? start - FOrigin : 0;
  const std::uint64_t index = (sinceOrigin + frameDuration / 2) / frameDuration;
  if (index < FNext) return std::nullopt;
  FNext = index + 1;
  return FOrigin + index * frameDuration;
}

}  // namespace vf::gst
