#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/surface.h"
#include "engine/renderer/fans.h"

// What one render call must move once every frame it shows was drawn before, with both fans
// turned: each fan's square into the scene's cache, then the cache out to the player's area.
// The floor a render call is judged against copies exactly these bytes with memcpy.
namespace vf::bench {

inline std::int64_t SurfaceBytes(const platform::Surface& s) {
  return std::int64_t{s.Width()} * s.Height() * 4;
}

inline std::int64_t SquareBytes(const TFans& fans) {
  const auto& position = fans.BitmapFrames().Frame1;
  return std::int64_t{position.Width} * position.Height * 4;
}

inline bool TwoFans(const TFans& fans) { return fans.BitmapFrames().Frame2.Pos.X != -1; }

// Bytes one render call moves with every fan changed.
inline std::int64_t RenderBytes(const TFans& fans) {
  return SquareBytes(fans) * (TwoFans(fans) ? 2 : 1) + SurfaceBytes(fans.Cache());
}

// A render call's bytes moved by memcpy. Like a render call, each copy reads a different kept
// square of each position, so neither runs from a warm processor cache the other does not have.
class RenderCopies {
 public:
  explicit RenderCopies(const TFans& fans)
      : FSquare(static_cast<std::size_t>(SquareBytes(fans))),
        FFrames(static_cast<std::size_t>(fans.FramesCount())),
        FTwo(TwoFans(fans)),
        FSquares(FSquare * FFrames * 2, 1),
        FCache(static_cast<std::size_t>(SurfaceBytes(fans.Cache()))),
        FHost(FCache.size()),
        FBytes(RenderBytes(fans)) {}

  void Copy() {
    FFrame = (FFrame + 1) % FFrames;
    std::memcpy(FCache.data(), FSquares.data() + FSquare * FFrame, FSquare);
    if (FTwo) {
      std::memcpy(FCache.data() + FCache.size() / 2,
                  FSquares.data() + FSquare * (FFrames + (FFrame + 7) % FFrames), FSquare);
    }
    std::memcpy(FHost.data(), FCache.data(), FCache.size());
    benchmark::ClobberMemory();
  }

  std::int64_t Bytes() const { return FBytes; }

 private:
  std::size_t FSquare, FFrames;
  bool FTwo;
  std::vector<char> FSquares, FCache, FHost;
  std::int64_t FBytes;
  std::size_t FFrame = 0;
};

}  // namespace vf::bench
