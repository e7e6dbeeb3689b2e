#include "textures/noise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vf::textures {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : FIncrement((stream << 1u) | 1u) {
  Next();
  FState += seed;
  Next();
}

std::uint32_t Pcg32::Next() {
  const std::uint64_t old = FState;
  FState = old * 6364136223846793005ULL + FIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Pcg32::Unit() { return Next() * (1.0 / 4294967296.0); }

double Pcg32::Symmetric() { return Unit() * 2.0 - 1.0; }

void Pcg32::Discard(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Next();
}

Field::Field(int w, int h)
    : width(w), height(h), values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0) {}

double Field::Mean() const {
  double sum = 0.0;
  for (double v : values) {
    sum += v;
  }
  return sum / static_cast<double>(values.size());
}

namespace {

std::size_t PixelCount(DesignSize design) {
  return static_cast<std::size_t>(design.width) * static_cast<std::size_t>(design.height);
}

// The grain of a white-noise layer starts where the stream stands; the stream itself moves past
// the design's share of it.
Pcg32 TakeGrain(DesignSize design, Pcg32& rng) {
  const Pcg32 grain = rng;
  rng.Discard(PixelCount(design));
  return grain;
}

}  // namespace

WhiteNoise::WhiteNoise(int width, DesignSize design, double scale, Pcg32& rng)
    : FWidth(width), FScale(scale), FGrain(TakeGrain(design, rng)) {}

void WhiteNoise::AddRow(int /*y*/, double* row) {
  for (int x = 0; x < FWidth; ++x) row[x] += FGrain.Symmetric() * FScale;
}

BlurredWhiteNoise::BlurredWhiteNoise(int width, int height, DesignSize design, int radius,
                                     double scale, Pcg32& rng)
    : FWidth(width),
      FHeight(height),
      FRadius(radius),
      FWindow(2 * radius + 1),
      FScale(scale),
      FGrain(TakeGrain(design, rng)),
      FRing(width, 2 * radius + 1) {
  if (radius < 0 || radius > 4) throw std::invalid_argument("blur radius out of range");
  FColumns.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(FWindow));
  for (int x = 0; x < width; ++x)
    for (int dx = -radius; dx <= radius; ++dx)
      FColumns[static_cast<std::size_t>(x * FWindow + dx + radius)] =
          std::clamp(x + dx, 0, width - 1);
}

void BlurredWhiteNoise::AddRow(int y, double* out) {
  constexpr int kMaxWindow = 9;
  const int radius = FRadius, window = FWindow, width = FWidth;
  const int n = window * window;
  for (const int last = std::min(y + radius, FHeight - 1); FDrawn <= last; ++FDrawn) {
    double* row = FRing.Row(FDrawn % window);
    for (int x = 0; x < width; ++x) row[x] = FGrain.Symmetric();
  }
  const double* rows[kMaxWindow];
  for (int dy = -radius; dy <= radius; ++dy)
    rows[dy + radius] = FRing.Row(std::clamp(y + dy, 0, FHeight - 1) % window);
  // Columns within the radius of an edge take their clamped window from the table; the others
  // read their neighbours directly.
  const auto blur = [&](int x) {
    const int* column = &FColumns[static_cast<std::size_t>(x * window)];
    double sum = 0.0;
    for (int j = 0; j < window; ++j)
      for (int k = 0; k < window; ++k) sum += rows[j][column[k]];
    out[x] += sum / n * FScale;
  };
  for (int x = 0; x < std::min(radius, width); ++x) blur(x);
  for (int x = radius; x < width - radius; ++x) {
    double sum = 0.0;
    for (int j = 0; j < window; ++j) {
      const double* row = rows[j] + (x - radius);
      for (int k = 0; k < window; ++k) sum += row[k];
    }
    out[x] += sum / n * FScale;
  }
  for (int x = std::max(radius, width - radius); x < width; ++x) blur(x);
}

namespace {

double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

ValueNoise::ValueNoise(int width, int height, DesignSize design, double cellX, double cellY,
                       double scale, Pcg32& rng)
    : FScale(scale),
      FShiftY(0.0),
      FStepY(0.0),
      FLattice(static_cast<int>(std::ceil(design.width / cellX)) + 2,
               static_cast<int>(std::ceil(design.height / cellY)) + 2) {
  const double shiftX = rng.Unit();
  FShiftY = rng.Unit();
  for (double& v : FLattice.values) {
    v = rng.Symmetric();
  }
  // At the design size the factors are exactly 1.
  const double stepX = cellX * (static_cast<double>(width) / design.width);
  FStepY = cellY * (static_cast<double>(height) / design.height);
  FColumns.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const double gx = (x + 0.5) / stepX + shiftX;
    const int ix = static_cast<int>(std::floor(gx));
    FColumns[static_cast<std::size_t>(x)] = {std::min(ix, FLattice.width - 2), Fade(gx - ix)};
  }
}

void ValueNoise::AddRow(int y, double* out) {
  const double gy = (y + 0.5) / FStepY + FShiftY;
  const int iy = static_cast<int>(std::floor(gy));
  const double fy = Fade(gy - iy);
  const double* upper = FLattice.Row(std::min(iy, FLattice.height - 2));
  const double* lower = upper + FLattice.width;
  for (std::size_t x = 0; x < FColumns.size(); ++x) {
    const Column c = FColumns[x];
    const double top = upper[c.ix] + (upper[c.ix + 1] - upper[c.ix]) * c.fx;
    const double bottom = lower[c.ix] + (lower[c.ix + 1] - lower[c.ix]) * c.fx;
    out[x] += (top + (bottom - top) * fy) * FScale;
  }
}

Field ValueNoiseField(int width, int height, double cellX, double cellY, Pcg32& rng) {
  Field field(width, height);
  ValueNoise noise(width, height, {width, height}, cellX, cellY, 1.0, rng);
  for (int y = 0; y < height; ++y) noise.AddRow(y, field.Row(y));
  return field;
}

void AddScaled(Field& target, const Field& source, double scale) {
  for (std::size_t i = 0; i < target.values.size(); ++i) {
    target.values[i] += source.values[i] * scale;
  }
}

}  // namespace vf::textures
