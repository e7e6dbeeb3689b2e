#include "textures/noise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The sums below keep the order of terms of the first, per-pixel form of this code: the committed
// images were drawn with it, and a different order rounds differently.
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

}  // namespace

void AddWhiteNoise(Field& target, DesignSize design, double scale, Pcg32& rng) {
  Pcg32 grain = rng;
  for (double& v : target.values) v += grain.Symmetric() * scale;
  rng.Discard(PixelCount(design));
}

void AddBlurredWhiteNoise(Field& target, DesignSize design, int radius, double scale, Pcg32& rng) {
  const int width = target.width, height = target.height;
  const int window = 2 * radius + 1;
  const int n = window * window;
  constexpr int kMaxWindow = 9;
  if (radius < 0 || window > kMaxWindow) throw std::invalid_argument("blur radius out of range");
  // Each pixel's window as columns clamped at the edges, worked out once for all rows.
  std::vector<int> columns(static_cast<std::size_t>(width) * static_cast<std::size_t>(window));
  for (int x = 0; x < width; ++x)
    for (int dx = -radius; dx <= radius; ++dx)
      columns[static_cast<std::size_t>(x * window + dx + radius)] =
          std::clamp(x + dx, 0, width - 1);
  // The noise is drawn row by row into a ring of the window's rows: row k sits at k % window.
  Field ring(width, window);
  Pcg32 grain = rng;
  int drawn = 0;
  for (int y = 0; y < height; ++y) {
    for (const int last = std::min(y + radius, height - 1); drawn <= last; ++drawn) {
      double* row = ring.Row(drawn % window);
      for (int x = 0; x < width; ++x) row[x] = grain.Symmetric();
    }
    const double* rows[kMaxWindow];
    for (int dy = -radius; dy <= radius; ++dy)
      rows[dy + radius] = ring.Row(std::clamp(y + dy, 0, height - 1) % window);
    double* out = target.Row(y);
    // Columns within the radius of an edge take their clamped window from the table; the others
    // read their neighbours directly.
    const auto blur = [&](int x, const int* column) {
      double sum = 0.0;
      for (int j = 0; j < window; ++j)
        for (int k = 0; k < window; ++k) sum += rows[j][column[k]];
      out[x] += sum / n * scale;
    };
    const int inner = std::max(radius, width - radius);
    for (int x = 0; x < std::min(radius, width); ++x)
      blur(x, &columns[static_cast<std::size_t>(x * window)]);
    for (int x = radius; x < width - radius; ++x) {
      double sum = 0.0;
      for (int j = 0; j < window; ++j) {
        const double* row = rows[j] + (x - radius);
        for (int k = 0; k < window; ++k) sum += row[k];
      }
      out[x] += sum / n * scale;
    }
    for (int x = inner; x < width; ++x) blur(x, &columns[static_cast<std::size_t>(x * window)]);
  }
  rng.Discard(PixelCount(design));
}

void AddValueNoise(Field& target, DesignSize design, double cellX, double cellY, double scale,
                   Pcg32& rng) {
  const double shiftX = rng.Unit();
  const double shiftY = rng.Unit();
  const int cols = static_cast<int>(std::ceil(design.width / cellX)) + 2;
  const int rows = static_cast<int>(std::ceil(design.height / cellY)) + 2;
  Field lattice(cols, rows);
  for (double& v : lattice.values) {
    v = rng.Symmetric();
  }
  const auto fade = [](double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); };
  // The cells grow with the picture; at the design size the factors are exactly 1.
  const double stepX = cellX * (static_cast<double>(target.width) / design.width);
  const double stepY = cellY * (static_cast<double>(target.height) / design.height);

  struct Column {
    int ix;
    double fx;
  };
  std::vector<Column> columns(static_cast<std::size_t>(target.width));
  for (int x = 0; x < target.width; ++x) {
    const double gx = (x + 0.5) / stepX + shiftX;
    const int ix = static_cast<int>(std::floor(gx));
    columns[static_cast<std::size_t>(x)] = {std::min(ix, cols - 2), fade(gx - ix)};
  }
  for (int y = 0; y < target.height; ++y) {
    const double gy = (y + 0.5) / stepY + shiftY;
    const int iy = static_cast<int>(std::floor(gy));
    const double fy = fade(gy - iy);
    const double* upper = lattice.Row(std::min(iy, rows - 2));
    const double* lower = upper + cols;
    double* out = target.Row(y);
    for (int x = 0; x < target.width; ++x) {
      const Column c = columns[static_cast<std::size_t>(x)];
      const double top = upper[c.ix] + (upper[c.ix + 1] - upper[c.ix]) * c.fx;
      const double bottom = lower[c.ix] + (lower[c.ix + 1] - lower[c.ix]) * c.fx;
      out[x] += (top + (bottom - top) * fy) * scale;
    }
  }
}

Field ValueNoise(int width, int height, double cellX, double cellY, Pcg32& rng) {
  Field field(width, height);
  AddValueNoise(field, {width, height}, cellX, cellY, 1.0, rng);
  return field;
}

void AddScaled(Field& target, const Field& source, double scale) {
  for (std::size_t i = 0; i < target.values.size(); ++i) {
    target.values[i] += source.values[i] * scale;
  }
}

}  // namespace vf::textures
