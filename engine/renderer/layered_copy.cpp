#include "engine/renderer/layered_copy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vf {

namespace {

constexpr std::size_t kMostLayers = 8;

// A target larger than this is written around the caches: it would only push out of them what the
// next rows read, and a plain store first reads each line it writes.
constexpr std::size_t kStreamedTargetBytes = std::size_t{16} << 20;

void CopyRun(platform::Pixel32* to, const platform::Pixel32* from, std::size_t bytes,
             [[maybe_unused]] bool streamed) {
#if defined(__SSE2__)
  if (streamed) {
    auto* out = reinterpret_cast<std::uint8_t*>(to);
    const auto* in = reinterpret_cast<const std::uint8_t*>(from);
    // Up to the first 16-byte boundary of the target, then whole 16 bytes at a time.
    const std::size_t head =
        std::min(bytes, (16 - reinterpret_cast<std::uintptr_t>(out) % 16) % 16);
    std::memcpy(out, in, head);
    std::size_t i = head;
    for (; i + 16 <= bytes; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    std::memcpy(out + i, in + i, bytes - i);
    return;
  }
#endif
  std::memcpy(to, from, bytes);
}

}  // namespace

void CopyLayers(platform::PixelBuffer& ATarget, const platform::Rect& AWanted,
                std::span<const TCopyLayer> ALayers) {
  const int left = std::max(AWanted.Left, 0), right = std::min(AWanted.Right, ATarget.Width());
  const int top = std::max(AWanted.Top, 0), bottom = std::min(AWanted.Bottom, ATarget.Height());
  if (left >= right || top >= bottom || ALayers.empty()) return;
  const std::size_t count = std::min(ALayers.size(), kMostLayers);
  const bool streamed = static_cast<std::size_t>(ATarget.Width()) * sizeof(platform::Pixel32) *
                            static_cast<std::size_t>(ATarget.Height()) >=
                        kStreamedTargetBytes;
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
        CopyRun(row + from, layer.Pixels->Row(y - area.Top) + (from - area.Left),
                static_cast<std::size_t>(to - from) * sizeof(platform::Pixel32), streamed);
        break;
      }
    }
  }
#if defined(__SSE2__)
  // The streamed stores are seen by whoever reads the target next.
  if (streamed) _mm_sfence();
#endif
}

}  // namespace vf
