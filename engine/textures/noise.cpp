#include "engine/textures/noise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vf::textures {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : FIncrement((stream << 1u) | 1u) {
  Next();
  FState += seed;
  Next();
}

void Pcg32::Discard(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Next();
}

template <typename Put>
void Pcg32::Draw4Apart(int count, Put put) {
  const auto symmetric = [](std::uint64_t state) {
    return Output(state) * (1.0 / 4294967296.0) * 2.0 - 1.0;
  };
  int x = 0;
  if (count >= 4) {
    // Four steps at once: state * a^4 + c * (a^3 + a^2 + a + 1), all modulo 2^64.
    const std::uint64_t a = kMultiplier, c = FIncrement;
    const std::uint64_t a2 = a * a, a4 = a2 * a2;
    const std::uint64_t c4 = c * (a2 * a + a2 + a + 1);
    std::uint64_t s0 = FState, s1 = s0 * a + c, s2 = s1 * a + c, s3 = s2 * a + c;
    for (; x + 4 <= count; x += 4) {
      put(x, symmetric(s0));
      put(x + 1, symmetric(s1));
      put(x + 2, symmetric(s2));
      put(x + 3, symmetric(s3));
      s0 = s0 * a4 + c4;
      s1 = s1 * a4 + c4;
      s2 = s2 * a4 + c4;
      s3 = s3 * a4 + c4;
    }
    FState = s0;
  }
  for (; x < count; ++x) put(x, Symmetric());
}

void Pcg32::AddSymmetric(double* row, int count, double scale) {
  Draw4Apart(count, [row, scale](int x, double value) { row[x] += value * scale; });
}

void Pcg32::FillSymmetric(double* row, int count) {
  Draw4Apart(count, [row](int x, double value) { row[x] = value; });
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

void WhiteNoise::AddRow(int /*y*/, double* row) { FGrain.AddSymmetric(row, FWidth, FScale); }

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
    FGrain.FillSymmetric(FRing.Row(FDrawn % window), width);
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

void ValueNoise::BlendAcross(int iy, std::vector<double>& blended) const {
  const double* lattice = FLattice.Row(iy);
  blended.resize(FColumns.size());
  for (std::size_t x = 0; x < FColumns.size(); ++x) {
    const Column c = FColumns[x];
    blended[x] = lattice[c.ix] + (lattice[c.ix + 1] - lattice[c.ix]) * c.fx;
  }
}

void ValueNoise::AddRow(int y, double* out) {
  const double gy = (y + 0.5) / FStepY + FShiftY;
  const int iy = static_cast<int>(std::floor(gy));
  const double fy = Fade(gy - iy);
  const int upper = std::min(iy, FLattice.height - 2);
  if (upper != FUpperRow) {
    if (upper == FUpperRow + 1 && FUpperRow >= 0) {
      FUpper.swap(FLower);
    } else {
      BlendAcross(upper, FUpper);
    }
    BlendAcross(upper + 1, FLower);
    FUpperRow = upper;
  }
  const double* top = FUpper.data();
  const double* bottom = FLower.data();
  for (std::size_t x = 0; x < FColumns.size(); ++x)
    out[x] += (top[x] + (bottom[x] - top[x]) * fy) * FScale;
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
