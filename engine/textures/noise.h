#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Deterministic noise for the artwork. A texture is designed at one picture size and can be drawn
// at any other: its smooth noise is laid out on the design's lattice and stretched with the
// picture, while white noise stays a grain of one pixel at every size. At the design size the
// results are exactly those the committed images were drawn from: each value is summed in the
// order of terms of the first, per-pixel form of this code, since another order rounds otherwise.
namespace vf::textures {

// PCG32 (O'Neill, XSH-RR variant) with a fixed seed: every texture is drawn from its own
// stream, so changing one texture does not reshuffle the others.
class Pcg32 {
 public:
  explicit Pcg32(std::uint64_t seed, std::uint64_t stream = 0x5eedu);

  std::uint32_t Next() {
    const std::uint64_t old = FState;
    FState = old * kMultiplier + FIncrement;
    return Output(old);
  }
  double Unit() { return Next() * (1.0 / 4294967296.0); }  // [0, 1)
  double Symmetric() { return Unit() * 2.0 - 1.0; }        // [-1, 1)
  void Discard(std::size_t count);

  // The next `count` draws of Symmetric() times `scale`, added to `row` (or stored in it): the
  // same values as one draw after the other, taken four apart by four interleaved walks of the
  // generator, so a row does not wait on each multiplication in turn.
  void AddSymmetric(double* row, int count, double scale);
  void FillSymmetric(double* row, int count);

 private:
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
  static std::uint32_t Output(std::uint64_t state) {
    const auto xorshifted = static_cast<std::uint32_t>(((state >> 18u) ^ state) >> 27u);
    const auto rot = static_cast<std::uint32_t>(state >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  template <typename Put>
  void Draw4Apart(int count, Put put);

  std::uint64_t FState = 0;
  std::uint64_t FIncrement = 0;
};

// A scalar field of doubles, one value per pixel.
struct Field {
  int width = 0;
  int height = 0;
  std::vector<double> values;

  Field(int w, int h);
  double& At(int x, int y) { return values[Index(x, y)]; }
  double At(int x, int y) const { return values[Index(x, y)]; }
  double* Row(int y) { return &values[Index(0, y)]; }
  const double* Row(int y) const { return &values[Index(0, y)]; }
  double Mean() const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

// The picture size a texture is designed at; its cell sizes are in pixels of this size.
struct DesignSize {
  int width = 0;
  int height = 0;
};

// One layer of a texture drawn at width x height, added to the picture a row at a time, from the
// top row down: a texture of any size is drawn through a single row of values.
class NoiseLayer {
 public:
  virtual ~NoiseLayer() = default;
  virtual void AddRow(int y, double* row) = 0;
};

// `scale` times uniform per-pixel noise in [-1, 1). The stream moves on by one draw per pixel of
// the design, whatever the picture's size, so what is drawn from it afterwards stays the same.
class WhiteNoise final : public NoiseLayer {
 public:
  WhiteNoise(int width, DesignSize design, double scale, Pcg32& rng);
  void AddRow(int y, double* row) override;

 private:
  int FWidth;
  double FScale;
  Pcg32 FGrain;
};

// The same noise box-blurred with a (2 * radius + 1)^2 window (radius at most 4), clamped at the
// edges.
class BlurredWhiteNoise final : public NoiseLayer {
 public:
  BlurredWhiteNoise(int width, int height, DesignSize design, int radius, double scale, Pcg32& rng);
  void AddRow(int y, double* row) override;

 private:
  int FWidth, FHeight, FRadius, FWindow;
  double FScale;
  Pcg32 FGrain;
  int FDrawn = 0;             // rows of noise drawn so far
  Field FRing;                // the last rows drawn: row k at k % FWindow
  std::vector<int> FColumns;  // each column's window, clamped at the edges
};

// `scale` times smooth value noise: random values in [-1, 1) on a lattice with the given cell size
// in design pixels (which may differ per axis), blended with a quintic fade. The lattice is offset
// by a random fraction of a cell so that its rows and columns do not line up with the image edges.
// At another size than the design's the cells grow or shrink with the picture.
class ValueNoise final : public NoiseLayer {
 public:
  ValueNoise(int width, int height, DesignSize design, double cellX, double cellY, double scale,
             Pcg32& rng);
  void AddRow(int y, double* row) override;

 private:
  struct Column {
    int ix;
    double fx;
  };
  // Row iy of the lattice blended across at every column.
  void BlendAcross(int iy, std::vector<double>& blended) const;
  double FScale;
  double FShiftY;
  double FStepY;
  Field FLattice;
  std::vector<Column> FColumns;
  // The two lattice rows the current picture row lies between, blended across, kept while the
  // rows go on between the same two (a cell is many picture rows tall once the picture grows).
  int FUpperRow = -1;
  std::vector<double> FUpper, FLower;
};

// The value noise alone, at its design size.
Field ValueNoiseField(int width, int height, double cellX, double cellY, Pcg32& rng);

void AddScaled(Field& target, const Field& source, double scale);

}  // namespace vf::textures
