#include "engine/textures/background_textures.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "engine/textures/channel_byte.h"
#include "engine/textures/det_math.h"

namespace vf::textures {
namespace {

enum class Noise { Value, White, BlurredWhite };

struct NoiseSpec {
  Noise kind;
  double scale;
  double cellX = 0.0;  // value noise: its cell in design pixels
  double cellY = 0.0;
};

struct TextureDesign {
  DesignSize size;
  double mean;  // the grey level the texture averages to
  std::uint64_t seed, stream;
  double sheen;  // the sheen's strength in grey levels
  std::array<NoiseSpec, 4> noises;
};

// Background 0: softly brushed steel. The brushing is a short, low-contrast grain rather than long
// lines, so it still reads as metal when the window is much wider or taller than the design.
// Background 1: bead-blasted aluminium: an even, isotropic grain over faint mottling.
// Background 2: near-black powder coat: a very fine, dim grain with gentle clouding.
constexpr std::array<TextureDesign, kTextureCount> kDesigns{{
    {{165, 75},
     92.0,
     0x0b1e55ed,
     1,
     7.0,
     {{{Noise::Value, 3.2, 14.0, 1.6},
       {Noise::Value, 2.0, 5.0, 1.0},
       {Noise::Value, 3.0, 40.0, 25.0},
       {Noise::White, 1.3}}}},
    {{146, 56},
     76.0,
     0xa1u,
     2,
     4.0,
     {{{Noise::BlurredWhite, 2.0},
       {Noise::White, 0.9},
       {Noise::Value, 1.2, 9.0, 9.0},
       {Noise::Value, 3.0, 30.0, 30.0}}}},
    {{175, 58},
     27.0,
     0xc0a7u,
     3,
     3.0,
     {{{Noise::BlurredWhite, 1.4},
       {Noise::White, 0.7},
       {Noise::Value, 0.9, 12.0, 12.0},
       {Noise::Value, 2.2, 45.0, 35.0}}}},
}};

using Layers = std::vector<std::unique_ptr<NoiseLayer>>;

// A broad, soft sheen across the picture: light in the upper left fading to the lower right. It is
// a single smooth gradient, so at any size it spans the whole picture. At the design size each
// pixel takes its own cosine, as the embedded images were drawn; at other sizes the cosine of the
// sum is split into a cosine and a sine per column and per row, which differs only in the last
// bits.
class Sheen final : public NoiseLayer {
 public:
  Sheen(int width, int height, DesignSize design, double strength)
      : FHeight(height),
        FStrength(strength),
        FAtDesign(width == design.width && height == design.height) {
    const auto columns = static_cast<std::size_t>(width);
    FAcross.resize(columns);
    for (std::size_t x = 0; x < columns; ++x) FAcross[x] = (x + 0.5) / width * 0.6;
    if (FAtDesign) return;
    FCosAcross.resize(columns);
    FSinAcross.resize(columns);
    for (std::size_t x = 0; x < columns; ++x) {
      FCosAcross[x] = strength * dmath::Cos(FAcross[x] * dmath::kPi);
      FSinAcross[x] = strength * dmath::Sin(FAcross[x] * dmath::kPi);
    }
  }

  void AddRow(int y, double* row) override {
    const double down = (y + 0.5) / FHeight * 0.4;
    if (FAtDesign) {
      for (std::size_t x = 0; x < FAcross.size(); ++x)
        row[x] += FStrength * dmath::Cos((FAcross[x] + down) * dmath::kPi);
      return;
    }
    const double cosDown = dmath::Cos(down * dmath::kPi), sinDown = dmath::Sin(down * dmath::kPi);
    for (std::size_t x = 0; x < FAcross.size(); ++x)
      row[x] += FCosAcross[x] * cosDown - FSinAcross[x] * sinDown;
  }

 private:
  int FHeight;
  double FStrength;
  bool FAtDesign;
  std::vector<double> FAcross, FCosAcross, FSinAcross;
};

// The layers of texture `index` at width x height, their noise drawn from the texture's own stream
// in the order the design lists them.
Layers TextureLayers(int index, int width, int height) {
  const TextureDesign& design = kDesigns[static_cast<std::size_t>(index)];
  const DesignSize size = design.size;
  Pcg32 rng(design.seed, design.stream);
  Layers layers;
  layers.push_back(std::make_unique<Sheen>(width, height, size, design.sheen));
  for (const NoiseSpec& noise : design.noises) {
    switch (noise.kind) {
      case Noise::Value:
        layers.push_back(std::make_unique<ValueNoise>(width, height, size, noise.cellX, noise.cellY,
                                                      noise.scale, rng));
        break;
      case Noise::White:
        layers.push_back(std::make_unique<WhiteNoise>(width, size, noise.scale, rng));
        break;
      case Noise::BlurredWhite:
        layers.push_back(
            std::make_unique<BlurredWhiteNoise>(width, height, size, 1, noise.scale, rng));
        break;
    }
  }
  return layers;
}

// Draws the texture's grey-level field (0..255 scale) one row at a time into `row` and hands each
// row to `take`.
template <typename Take>
void DrawRows(int index, int width, int height, Take take) {
  const Layers layers = TextureLayers(index, width, height);
  std::vector<double> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0.0);
    for (const auto& layer : layers) layer->AddRow(y, row.data());
    take(y, row.data());
  }
}

}  // namespace

DesignSize TextureDesignSize(int index) {
  if (index < 0 || index >= kTextureCount) throw std::out_of_range("no such texture");
  return kDesigns[static_cast<std::size_t>(index)].size;
}

std::vector<std::uint8_t> DrawTexture(int index, int width, int height) {
  const DesignSize design = TextureDesignSize(index);
  if (width < 1 || height < 1) return {};
  // The field is shifted by the mean of the design's own field, so the stated brightness holds
  // whatever the noise happened to add, and a larger picture has the image's brightness.
  Field atDesign(design.width, design.height);
  DrawRows(index, design.width, design.height,
           [&](int y, const double* row) { std::copy_n(row, design.width, atDesign.Row(y)); });
  const double shift = kDesigns[static_cast<std::size_t>(index)].mean - atDesign.Mean();
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
  const auto out = [&](int y) {
    return &levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
  };
  if (width == design.width && height == design.height) {
    // The embedded image's own rounding, through the unit channel.
    for (int y = 0; y < height; ++y) {
      const double* row = atDesign.Row(y);
      for (int x = 0; x < width; ++x) out(y)[x] = ToByte((row[x] + shift) / 255.0);
    }
  } else {
    // The same rounding without the round trip through the unit channel, which costs a division
    // per pixel; it can differ only where a level lies within a rounding error of a half.
    DrawRows(index, width, height, [&](int y, const double* row) {
      std::uint8_t* levelsRow = out(y);
      for (int x = 0; x < width; ++x)
        levelsRow[x] = static_cast<std::uint8_t>(std::clamp(row[x] + shift + 0.5, 0.0, 255.0));
    });
  }
  return levels;
}

}  // namespace vf::textures
