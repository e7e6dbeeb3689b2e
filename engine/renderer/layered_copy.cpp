#include "engine/renderer/layered_copy.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vf {

namespace {

constexpr std::size_t kMostLayers = 8;

}  // namespace

void CopyLayers(platform::PixelBuffer& ATarget, const platform::Rect& AWanted,
                std::span<const TCopyLayer> ALayers) {
  const int left = std::max(AWanted.Left, 0), right = std::min(AWanted.Right, ATarget.Width());
  const int top = std::max(AWanted.Top, 0), bottom = std::min(AWanted.Bottom, ATarget.Height());
  if (left >= right || top >= bottom || ALayers.empty()) return;
  const std::size_t count = std::min(ALayers.size(), kMostLayers);
  for (int y = top; y < bottom; ++y) {
    // The columns where the layers covering this row begin and end cut it into runs, each run
    // copied from the topmost layer over it.
    std::array<int, 2 * kMostLayers + 2> cuts{};
    std::size_t cutCount = 0;
    cuts[cutCount++] = left;
    cuts[cutCount++] = right;
    for (std::size_t i = 0; i < count; ++i) {
      const platform::Rect& area = ALayers[i].Area;
      if (y < area.Top || y >= area.Bottom) continue;
      cuts[cutCount++] = std::clamp(area.Left, left, right);
      cuts[cutCount++] = std::clamp(area.Right, left, right);
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(cutCount));
    platform::Pixel32* row = ATarget.Row(y);
    for (std::size_t c = 0; c + 1 < cutCount; ++c) {
      const int from = cuts[c], to = cuts[c + 1];
      if (from >= to) continue;
      for (std::size_t i = count; i-- > 0;) {
        const TCopyLayer& layer = ALayers[i];
        const platform::Rect& area = layer.Area;
        if (y < area.Top || y >= area.Bottom || from < area.Left || to > area.Right) continue;
        std::memcpy(row + from, layer.Pixels->Row(y - area.Top) + (from - area.Left),
                    static_cast<std::size_t>(to - from) * sizeof(platform::Pixel32));
        break;
      }
    }
  }
}

}  // namespace vf
