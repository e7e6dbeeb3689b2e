#include "platform/layer_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The SSE2 loops compute exactly the integers of the plain ones. A build with
// VF_LAYER_DRAWING_PLAIN keeps to the plain loops and names its functions platform::plain, so a
// test can hold both paths side by side; every lane has SSE2, so only that build runs them whole.
#if defined(__SSE2__) && !defined(VF_LAYER_DRAWING_PLAIN)
#include <emmintrin.h>
#define VF_LAYER_DRAWING_SSE2 1
#endif

namespace platform {
#if defined(VF_LAYER_DRAWING_PLAIN)
namespace plain {
#endif

namespace {

std::uint32_t Div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Pixels are handled as 32-bit words, two channels at a time in the 16-bit halves of a word
// (blue and red, then green and alpha), so one multiplication weighs two channels.
constexpr std::uint32_t kLanes = 0x00FF00FFu;

std::uint32_t Word(const Pixel32& p) {
  return std::uint32_t{p.b} | std::uint32_t{p.g} << 8 | std::uint32_t{p.r} << 16 |
         std::uint32_t{p.a} << 24;
}

// Both lanes' (a * w) / 256 for weights up to 256.
std::uint32_t Weigh(std::uint32_t AWord, std::uint32_t AWeight) {
  return ((AWord & kLanes) * AWeight >> 8 & kLanes) | (((AWord >> 8) & kLanes) * AWeight & ~kLanes);
}

// The layer's premultiplied sample at (AU, AV), 16.16 fixed point in pixel-centre coordinates,
// with a sixteenth of a pixel's precision; taps outside the layer are transparent.
inline std::uint32_t Bilinear(const PixelBuffer& ALayer, std::int32_t AU, std::int32_t AV) {
  const int x0 = AU >> 16, y0 = AV >> 16;
  const std::uint32_t fx = (static_cast<std::uint32_t>(AU) >> 12) & 15u;
  const std::uint32_t fy = (static_cast<std::uint32_t>(AV) >> 12) & 15u;
  const std::uint32_t w00 = (16 - fx) * (16 - fy), w01 = fx * (16 - fy), w10 = (16 - fx) * fy,
                      w11 = fx * fy;
  std::uint32_t p00 = 0, p01 = 0, p10 = 0, p11 = 0;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < ALayer.Width() && y0 + 1 < ALayer.Height()) {
    const Pixel32* top = ALayer.Row(y0) + x0;
    const Pixel32* bottom = ALayer.Row(y0 + 1) + x0;
    p00 = Word(top[0]);
    p01 = Word(top[1]);
    p10 = Word(bottom[0]);
    p11 = Word(bottom[1]);
  } else {
    auto at = [&ALayer](int x, int y) {
      return x >= 0 && y >= 0 && x < ALayer.Width() && y < ALayer.Height() ? Word(ALayer.At(x, y))
                                                                           : 0u;
    };
    p00 = at(x0, y0);
    p01 = at(x0 + 1, y0);
    p10 = at(x0, y0 + 1);
    p11 = at(x0 + 1, y0 + 1);
  }
  if ((p00 | p01 | p10 | p11) == 0) return 0;
  // The four weights sum to 256, so each lane's sum stays below 65536.
  const std::uint32_t low =
      (p00 & kLanes) * w00 + (p01 & kLanes) * w01 + (p10 & kLanes) * w10 + (p11 & kLanes) * w11;
  const std::uint32_t high = ((p00 >> 8) & kLanes) * w00 + ((p01 >> 8) & kLanes) * w01 +
                             ((p10 >> 8) & kLanes) * w10 + ((p11 >> 8) & kLanes) * w11;
  return ((low + 0x00800080u) >> 8 & kLanes) | ((high + 0x00800080u) & ~kLanes);
}

// The mean of four samples, each lane's sum of four bytes fitting its half of the word.
std::uint32_t Mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const std::uint32_t low = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes);
  const std::uint32_t high =
      ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes);
  return ((low + 0x00020002u) >> 2 & kLanes) | (((high + 0x00020002u) << 6) & ~kLanes);
}

// Source-over of a premultiplied sample onto an opaque pixel, whose alpha byte is kept.
inline void Over(Pixel32& ADest, std::uint32_t ASample) {
  if (ASample == 0) return;
  const std::uint32_t keep = 255 - (ASample >> 24);
  const std::uint32_t dest = Word(ADest);
  // dest * keep / 255, rounded, per lane.
  std::uint32_t low = (dest & kLanes) * keep + 0x00800080u;
  low = ((low + ((low >> 8) & kLanes)) >> 8) & kLanes;
  std::uint32_t high = ((dest >> 8) & kLanes) * keep + 0x00800080u;
  high = (high + ((high >> 8) & kLanes)) & ~kLanes;
  const std::uint32_t out = (low | high) + (ASample & 0x00FFFFFFu);
  ADest.b = static_cast<std::uint8_t>(out);
  ADest.g = static_cast<std::uint8_t>(out >> 8);
  ADest.r = static_cast<std::uint8_t>(out >> 16);
}

// Source-over of one premultiplied pixel: an opaque one replaces the colour, an empty one changes
// nothing.
inline void OverPixel(Pixel32& ADest, const Pixel32& ASource) {
  if (ASource.a == 255) {
    ADest.b = ASource.b;
    ADest.g = ASource.g;
    ADest.r = ASource.r;
  } else if (ASource.a != 0 || ASource.b != 0 || ASource.g != 0 || ASource.r != 0) {
    Over(ADest, Word(ASource));
  }
}

// The columns of row ARow whose pixel centres lie within ARadius of the centre of a square of
// ASide, as [first, end); empty when the row misses the circle.
std::pair<int, int> RowSpan(int ASide, int ARow, double ARadius) {
  const double centre = ASide / 2.0;
  const double dy = ARow + 0.5 - centre;
  const double reach2 = ARadius * ARadius - dy * dy;
  if (ARadius <= 0.0 || reach2 < 0.0) return {0, 0};
  const double reach = std::sqrt(reach2);
  const int first = std::max(0, static_cast<int>(std::floor(centre - reach - 0.5)));
  const int end = std::min(ASide, static_cast<int>(std::ceil(centre + reach - 0.5)) + 1);
  return {first, std::max(first, end)};
}

// A walk through the layer along a destination row: where a destination point lands in the layer
// turned by one angle, and how far one destination pixel moves it, in 16.16 fixed point.
struct TWalk {
  std::int32_t U = 0, V = 0, DU = 0, DV = 0;
  // For the footprint's four samples: the layer offset of a quarter pixel right and down.
  std::int32_t QU = 0, QV = 0, QU2 = 0, QV2 = 0;
};

std::int32_t Fixed(double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); }

TWalk StartWalk(double ACentreX, double ACentreY, double AScale, double AAngle, double ADX,
                double ADY) {
  // Turning the picture clockwise shows at each place what lay there turned back.
  const double c = std::cos(AAngle) * AScale, s = std::sin(AAngle) * AScale;
  TWalk w;
  w.U = Fixed(ACentreX - 0.5 + ADX * c + ADY * s);
  w.V = Fixed(ACentreY - 0.5 - ADX * s + ADY * c);
  w.DU = Fixed(c);
  w.DV = Fixed(-s);
  w.QU = Fixed(0.25 * c);
  w.QV = Fixed(-0.25 * s);
  w.QU2 = Fixed(0.25 * s);
  w.QV2 = Fixed(0.25 * c);
  return w;
}

template <bool kFour>
inline std::uint32_t Footprint(const PixelBuffer& ALayer, const TWalk& AWalk) {
  if constexpr (!kFour) {
    return Bilinear(ALayer, AWalk.U, AWalk.V);
  } else {
    const std::int32_t du = AWalk.QU + AWalk.QU2, dv = AWalk.QV + AWalk.QV2;
    const std::int32_t eu = AWalk.QU - AWalk.QU2, ev = AWalk.QV - AWalk.QV2;
    return Mean4(
        Bilinear(ALayer, AWalk.U - du, AWalk.V - dv), Bilinear(ALayer, AWalk.U + du, AWalk.V + dv),
        Bilinear(ALayer, AWalk.U - eu, AWalk.V - ev), Bilinear(ALayer, AWalk.U + eu, AWalk.V + ev));
  }
}

// A premultiplied sample stored as it is, alpha included.
inline void Store(Pixel32& ADest, std::uint32_t ASample) {
  ADest = {static_cast<std::uint8_t>(ASample), static_cast<std::uint8_t>(ASample >> 8),
           static_cast<std::uint8_t>(ASample >> 16), static_cast<std::uint8_t>(ASample >> 24)};
}

// One span of a row: the layer under one turn, the other turn, or both mixed, each sample put by
// kOver (over an opaque pixel, or stored as it is).
template <bool kFour, bool kOver>
void CompositeSpan(Pixel32* AOut, int ACount, const PixelBuffer& ALayer, TWalk A, TWalk B,
                   std::uint32_t AWeight2) {
  auto put = [](Pixel32& dest, std::uint32_t sample) {
    if constexpr (kOver)
      Over(dest, sample);
    else
      Store(dest, sample);
  };
  if (AWeight2 == 0) {
    for (int i = 0; i < ACount; ++i, A.U += A.DU, A.V += A.DV)
      put(AOut[i], Footprint<kFour>(ALayer, A));
  } else if (AWeight2 >= 256) {
    for (int i = 0; i < ACount; ++i, B.U += B.DU, B.V += B.DV)
      put(AOut[i], Footprint<kFour>(ALayer, B));
  } else {
    for (int i = 0; i < ACount; ++i, A.U += A.DU, A.V += A.DV, B.U += B.DU, B.V += B.DV) {
      const std::uint32_t a = Footprint<kFour>(ALayer, A), b = Footprint<kFour>(ALayer, B);
      put(AOut[i], (a | b) == 0 ? 0 : Weigh(a, 256 - AWeight2) + Weigh(b, AWeight2));
    }
  }
}

#if defined(VF_LAYER_DRAWING_SSE2)
// The same integers as the plain loop above, four channels at a time in 16-bit lanes.
namespace sse2 {

inline __m128i Load4(const Pixel32& p) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Word(p))), _mm_setzero_si128());
}

// The weights of the two top and the two bottom taps for each sixteenth of a pixel across and
// down, laid out as the taps' channels are.
struct WeightPair {
  __m128i Top;
  __m128i Bottom;
};
struct WeightTable {
  WeightPair Pairs[256];
  WeightTable() {
    for (int fy = 0; fy < 16; ++fy) {
      for (int fx = 0; fx < 16; ++fx) {
        const auto w00 = static_cast<short>((16 - fx) * (16 - fy)),
                   w01 = static_cast<short>(fx * (16 - fy));
        const auto w10 = static_cast<short>((16 - fx) * fy), w11 = static_cast<short>(fx * fy);
        Pairs[fy * 16 + fx] = {_mm_setr_epi16(w00, w00, w00, w00, w01, w01, w01, w01),
                               _mm_setr_epi16(w10, w10, w10, w10, w11, w11, w11, w11)};
      }
    }
  }
};
const WeightTable& Weights() {
  static const WeightTable table;
  return table;
}

// The layer as the inner loops read it. Inside says that every tap of the span lies within the
// layer, so the loop reads without checking.
struct TView {
  const PixelBuffer* Layer;
  const std::uint8_t* Base;
  std::ptrdiff_t Stride;
  const WeightPair* Weights;
};

// The bilinear sample as four 16-bit lanes, each a byte value.
template <bool kInside>
inline __m128i Bilinear(const TView& AView, std::int32_t AU, std::int32_t AV) {
  const int x0 = AU >> 16, y0 = AV >> 16;
  if constexpr (!kInside) {
    const PixelBuffer& layer = *AView.Layer;
    if (x0 < 0 || y0 < 0 || x0 + 1 >= layer.Width() || y0 + 1 >= layer.Height()) {
      return _mm_unpacklo_epi8(
          _mm_cvtsi32_si128(static_cast<int>(platform::Bilinear(layer, AU, AV))),
          _mm_setzero_si128());
    }
  }
  const std::uint32_t fx = (static_cast<std::uint32_t>(AU) >> 12) & 15u;
  const std::uint32_t fy = (static_cast<std::uint32_t>(AV) >> 12) & 15u;
  const WeightPair& w = AView.Weights[fy * 16 + fx];
  const __m128i zero = _mm_setzero_si128();
  const std::uint8_t* top = AView.Base + y0 * AView.Stride + std::ptrdiff_t{x0} * 4;
  const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i b = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + AView.Stride)), zero);
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(t, w.Top), _mm_mullo_epi16(b, w.Bottom));
  const __m128i both = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  return _mm_srli_epi16(_mm_add_epi16(both, _mm_set1_epi16(128)), 8);
}

template <bool kFour, bool kInside>
inline __m128i Footprint(const TView& AView, const TWalk& AWalk) {
  if constexpr (!kFour) {
    return sse2::Bilinear<kInside>(AView, AWalk.U, AWalk.V);
  } else {
    const std::int32_t du = AWalk.QU + AWalk.QU2, dv = AWalk.QV + AWalk.QV2;
    const std::int32_t eu = AWalk.QU - AWalk.QU2, ev = AWalk.QV - AWalk.QV2;
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(sse2::Bilinear<kInside>(AView, AWalk.U - du, AWalk.V - dv),
                                    sse2::Bilinear<kInside>(AView, AWalk.U + du, AWalk.V + dv)),
                      _mm_add_epi16(sse2::Bilinear<kInside>(AView, AWalk.U - eu, AWalk.V - ev),
                                    sse2::Bilinear<kInside>(AView, AWalk.U + eu, AWalk.V + ev)));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
  }
}

inline void Store(Pixel32& ADest, __m128i ASample) {
  const auto word =
      static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(ASample, ASample)));
  platform::Store(ADest, word);
}

inline void Over(Pixel32& ADest, __m128i ASample) {
  const auto alpha = static_cast<short>(_mm_extract_epi16(ASample, 3));
  if (alpha == 255) {
    const auto word =
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(ASample, ASample)));
    ADest.b = static_cast<std::uint8_t>(word);
    ADest.g = static_cast<std::uint8_t>(word >> 8);
    ADest.r = static_cast<std::uint8_t>(word >> 16);
    return;
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(ASample, _mm_setzero_si128())) == 0xFFFF) return;
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - alpha));
  const __m128i dest = Load4(ADest);
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(dest, keep), _mm_set1_epi16(128));
  t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  const __m128i out = _mm_packus_epi16(_mm_add_epi16(t, ASample), _mm_setzero_si128());
  const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
  ADest.b = static_cast<std::uint8_t>(word);
  ADest.g = static_cast<std::uint8_t>(word >> 8);
  ADest.r = static_cast<std::uint8_t>(word >> 16);
}

template <bool kFour, bool kOver, bool kInside>
void Span(Pixel32* AOut, int ACount, const TView& AView, TWalk A, TWalk B, std::uint32_t AWeight2) {
  auto put = [](Pixel32& dest, __m128i sample) {
    if constexpr (kOver)
      sse2::Over(dest, sample);
    else
      sse2::Store(dest, sample);
  };
  if (AWeight2 == 0) {
    for (int i = 0; i < ACount; ++i, A.U += A.DU, A.V += A.DV)
      put(AOut[i], sse2::Footprint<kFour, kInside>(AView, A));
  } else if (AWeight2 >= 256) {
    for (int i = 0; i < ACount; ++i, B.U += B.DU, B.V += B.DV)
      put(AOut[i], sse2::Footprint<kFour, kInside>(AView, B));
  } else {
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(256 - AWeight2));
    const __m128i w2 = _mm_set1_epi16(static_cast<short>(AWeight2));
    for (int i = 0; i < ACount; ++i, A.U += A.DU, A.V += A.DV, B.U += B.DU, B.V += B.DV) {
      const __m128i a = sse2::Footprint<kFour, kInside>(AView, A),
                    b = sse2::Footprint<kFour, kInside>(AView, B);
      put(AOut[i], _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(a, w1), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(b, w2), 8)));
    }
  }
}

// Whether every tap of a walk of ACount steps, footprint included, lies within the layer: the walk
// is a straight line, so its two ends tell.
bool WalkInside(const PixelBuffer& ALayer, const TWalk& AWalk, int ACount) {
  const std::int32_t reachU = std::abs(AWalk.QU) + std::abs(AWalk.QU2);
  const std::int32_t reachV = std::abs(AWalk.QV) + std::abs(AWalk.QV2);
  const std::int64_t lastU = AWalk.U + std::int64_t{AWalk.DU} * (ACount - 1);
  const std::int64_t lastV = AWalk.V + std::int64_t{AWalk.DV} * (ACount - 1);
  const std::int64_t maxU = (std::int64_t{ALayer.Width() - 1} << 16) - 1,
                     maxV = (std::int64_t{ALayer.Height() - 1} << 16) - 1;
  for (const std::int64_t u : {std::int64_t{AWalk.U}, lastU})
    if (u - reachU < 0 || u + reachU > maxU) return false;
  for (const std::int64_t v : {std::int64_t{AWalk.V}, lastV})
    if (v - reachV < 0 || v + reachV > maxV) return false;
  return true;
}

template <bool kFour, bool kOver>
void CompositeSpan(Pixel32* AOut, int ACount, const PixelBuffer& ALayer, TWalk A, TWalk B,
                   std::uint32_t AWeight2) {
  const TView view{&ALayer, reinterpret_cast<const std::uint8_t*>(ALayer.Row(0)), ALayer.Stride(),
                   Weights().Pairs};
  const bool inside = (AWeight2 >= 256 || WalkInside(ALayer, A, ACount)) &&
                      (AWeight2 == 0 || WalkInside(ALayer, B, ACount));
  if (inside)
    Span<kFour, kOver, true>(AOut, ACount, view, A, B, AWeight2);
  else
    Span<kFour, kOver, false>(AOut, ACount, view, A, B, AWeight2);
}

}  // namespace sse2
#endif

}  // namespace

void Premultiply(PixelBuffer& APixels) {
  for (int y = 0; y < APixels.Height(); ++y) {
    Pixel32* row = APixels.Row(y);
    for (int x = 0; x < APixels.Width(); ++x) {
      Pixel32& p = row[x];
      p = {static_cast<std::uint8_t>(Div255(std::uint32_t{p.b} * p.a)),
           static_cast<std::uint8_t>(Div255(std::uint32_t{p.g} * p.a)),
           static_cast<std::uint8_t>(Div255(std::uint32_t{p.r} * p.a)), p.a};
    }
  }
}

PixelBuffer Halved(const PixelBuffer& APremul) {
  PixelBuffer half(APremul.Width() / 2, APremul.Height() / 2);
  for (int y = 0; y < half.Height(); ++y) {
    const Pixel32* top = APremul.Row(2 * y);
    const Pixel32* bottom = APremul.Row(2 * y + 1);
    Pixel32* out = half.Row(y);
    for (int x = 0; x < half.Width(); ++x) {
      const std::uint32_t word = Mean4(Word(top[2 * x]), Word(top[2 * x + 1]), Word(bottom[2 * x]),
                                       Word(bottom[2 * x + 1]));
      Store(out[x], word);
    }
  }
  return half;
}

TRing VisibleRing(const PixelBuffer& APremul, double ACentreX, double ACentreY) {
  const double cx = ACentreX, cy = ACentreY;
  double inner2 = -1.0, outer2 = -1.0;
  for (int y = 0; y < APremul.Height(); ++y) {
    const Pixel32* row = APremul.Row(y);
    const double dy = y + 0.5 - cy;
    for (int x = 0; x < APremul.Width(); ++x) {
      if (row[x].a == 0) continue;
      const double dx = x + 0.5 - cx;
      const double d2 = dx * dx + dy * dy;
      if (inner2 < 0.0 || d2 < inner2) inner2 = d2;
      outer2 = std::max(outer2, d2);
    }
  }
  if (outer2 < 0.0) return {};
  return {std::max(0.0, std::sqrt(inner2) - 2.0), std::sqrt(outer2) + 2.0};
}

namespace {

// One row's share of the placed layer: up to two spans (either side of the ring's hole), each with
// its walks through the layer under both turns from the span's first pixel.
struct TRowSpans {
  int From[2] = {0, 0};
  int To[2] = {0, 0};
  TWalk A[2], B[2];
};

// A walk moved on by ASteps destination pixels, as exactly as stepping it pixel by pixel.
TWalk Advanced(TWalk AWalk, int ASteps) {
  AWalk.U = static_cast<std::int32_t>(AWalk.U + std::int64_t{AWalk.DU} * ASteps);
  AWalk.V = static_cast<std::int32_t>(AWalk.V + std::int64_t{AWalk.DV} * ASteps);
  return AWalk;
}

// The destination's columns are drawn in strips this wide, every row of one strip before the next
// strip: the layer pixels one strip reads, turned at any angle, then stay in the nearest caches
// from row to row, where a whole row's walk through a large layer crosses hundreds of its rows.
constexpr int kStripColumns = 64;

template <bool kOver>
void DrawPlaced(PixelBuffer& ADest, const PixelBuffer& APremul, const TLayerPlacement& APlacement) {
  const int side = std::min(ADest.Width(), ADest.Height());
  if (side <= 0 || APremul.Empty() || APlacement.Ring.Outer <= 0.0 || APlacement.Scale <= 0.0)
    return;
  const double centreX = APlacement.CentreX, centreY = APlacement.CentreY;
  const double destCentre = side / 2.0;
  const double outer = APlacement.Ring.Outer / APlacement.Scale + 1.0;
  const double inner = std::max(0.0, APlacement.Ring.Inner / APlacement.Scale - 1.0);
  const bool four = APlacement.Scale > 1.25;
  const auto weight2 = static_cast<std::uint32_t>(std::clamp(APlacement.Weight2, 0, 256));
  std::vector<TRowSpans> rows(static_cast<std::size_t>(side));
  int firstColumn = side, endColumn = 0;
  for (int y = 0; y < side; ++y) {
    TRowSpans& row = rows[static_cast<std::size_t>(y)];
    const auto [from0, end0] = RowSpan(side, y, outer);
    if (from0 >= end0) continue;
    const auto [hole0, holeEnd] = RowSpan(side, y, inner);
    const bool hole = hole0 < holeEnd;
    const double dy = y + 0.5 - destCentre;
    row.From[0] = from0;
    row.To[0] = hole ? std::max(from0, hole0) : end0;
    row.From[1] = hole ? holeEnd : end0;
    row.To[1] = end0;
    for (int i = 0; i < 2; ++i) {
      if (row.From[i] >= row.To[i]) continue;
      const double dx = row.From[i] + 0.5 - destCentre;
      row.A[i] = StartWalk(centreX, centreY, APlacement.Scale, APlacement.Angle1, dx, dy);
      row.B[i] = StartWalk(centreX, centreY, APlacement.Scale, APlacement.Angle2, dx, dy);
    }
    firstColumn = std::min(firstColumn, from0);
    endColumn = std::max(endColumn, end0);
  }
  for (int strip = firstColumn; strip < endColumn; strip += kStripColumns) {
    const int stripEnd = std::min(endColumn, strip + kStripColumns);
    for (int y = 0; y < side; ++y) {
      const TRowSpans& row = rows[static_cast<std::size_t>(y)];
      Pixel32* out = ADest.Row(y);
      for (int i = 0; i < 2; ++i) {
        const int from = std::max(row.From[i], strip), to = std::min(row.To[i], stripEnd);
        if (from >= to) continue;
        const TWalk a = Advanced(row.A[i], from - row.From[i]);
        const TWalk b = Advanced(row.B[i], from - row.From[i]);
#if defined(VF_LAYER_DRAWING_SSE2)
        if (four)
          sse2::CompositeSpan<true, kOver>(out + from, to - from, APremul, a, b, weight2);
        else
          sse2::CompositeSpan<false, kOver>(out + from, to - from, APremul, a, b, weight2);
#else
        if (four)
          CompositeSpan<true, kOver>(out + from, to - from, APremul, a, b, weight2);
        else
          CompositeSpan<false, kOver>(out + from, to - from, APremul, a, b, weight2);
#endif
      }
    }
  }
}

}  // namespace

void CompositeLayerOver(PixelBuffer& ADest, const PixelBuffer& APremul,
                        const TLayerPlacement& APlacement) {
  DrawPlaced<true>(ADest, APremul, APlacement);
}

void DrawLayer(PixelBuffer& ADest, const PixelBuffer& APremul, const TLayerPlacement& APlacement) {
  DrawPlaced<false>(ADest, APremul, APlacement);
}

void CompositeOver(PixelBuffer& ADest, const PixelBuffer& APremul, int AX, int AY) {
  const int x0 = std::max(0, AX), y0 = std::max(0, AY);
  const int x1 = std::min(ADest.Width(), AX + APremul.Width());
  const int y1 = std::min(ADest.Height(), AY + APremul.Height());
  for (int y = y0; y < y1; ++y) {
    Pixel32* out = ADest.Row(y);
    const Pixel32* in = APremul.Row(y - AY) - AX;
    int x = x0;
#if defined(VF_LAYER_DRAWING_SSE2)
    // Four pixels at a time where all four are opaque (their colour replaces the destination's,
    // whose alpha bytes stay) or all four empty (nothing changes); a mixed four goes one by one.
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= x1; x += 4) {
      const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphas), alphas));
      if (opaque == 0xFFFF) {
        auto* target = reinterpret_cast<__m128i*>(out + x);
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(target), alphas);
        _mm_storeu_si128(target, _mm_or_si128(kept, _mm_andnot_si128(alphas, source)));
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, _mm_setzero_si128())) == 0xFFFF) continue;
      for (int i = x; i < x + 4; ++i) OverPixel(out[i], in[i]);
    }
#endif
    for (; x < x1; ++x) OverPixel(out[x], in[x]);
  }
}

#if defined(VF_LAYER_DRAWING_PLAIN)
}  // namespace plain
#endif
}  // namespace platform
