#include "textures/background_textures.h"

#include <array>
#include <stdexcept>

#include "textures/channel_byte.h"
#include "textures/det_math.h"

namespace vf::textures {
namespace {

constexpr std::array<DesignSize, kTextureCount> kDesignSizes{{{165, 75}, {146, 56}, {175, 58}}};

// Turns a grey-level field (0..255 scale) into grey levels whose mean is `mean`. The field is
// shifted by its own mean first, so the stated brightness holds whatever the noise happened to add.
std::vector<std::uint8_t> GreyLevels(const Field& field, double mean) {
  const double shift = mean - field.Mean();
  std::vector<std::uint8_t> levels(field.values.size());
  for (std::size_t i = 0; i < levels.size(); ++i)
    levels[i] = ToByte((field.values[i] + shift) / 255.0);
  return levels;
}

// A broad, soft sheen across the picture: light in the upper left fading to the lower right. It is
// a single smooth gradient, so at any size it spans the whole picture. At the design size each
// pixel takes its own cosine, as the embedded images were drawn; larger, the cosine of the sum is
// split into a cosine and a sine per column and per row, which differs only in the last bits.
void AddSheen(Field& field, DesignSize design, double strength) {
  const auto width = static_cast<std::size_t>(field.width);
  std::vector<double> across(width);
  for (std::size_t x = 0; x < width; ++x) across[x] = (x + 0.5) / field.width * 0.6;
  if (field.width == design.width && field.height == design.height) {
    for (int y = 0; y < field.height; ++y) {
      const double down = (y + 0.5) / field.height * 0.4;
      double* row = field.Row(y);
      for (std::size_t x = 0; x < width; ++x)
        row[x] += strength * dmath::Cos((across[x] + down) * dmath::kPi);
    }
    return;
  }
  std::vector<double> cosAcross(width), sinAcross(width);
  for (std::size_t x = 0; x < width; ++x) {
    cosAcross[x] = strength * dmath::Cos(across[x] * dmath::kPi);
    sinAcross[x] = strength * dmath::Sin(across[x] * dmath::kPi);
  }
  for (int y = 0; y < field.height; ++y) {
    const double down = (y + 0.5) / field.height * 0.4 * dmath::kPi;
    const double cosDown = dmath::Cos(down), sinDown = dmath::Sin(down);
    double* row = field.Row(y);
    for (std::size_t x = 0; x < width; ++x)
      row[x] += cosAcross[x] * cosDown - sinAcross[x] * sinDown;
  }
}

// Background 0: softly brushed steel. The brushing is a short, low-contrast grain rather than long
// lines, so it still reads as metal when the window is much wider or taller than the design.
void BrushedSteel(Field& field, DesignSize design) {
  Pcg32 rng(0x0b1e55ed, 1);
  AddSheen(field, design, 7.0);
  AddValueNoise(field, design, 14.0, 1.6, 3.2, rng);
  AddValueNoise(field, design, 5.0, 1.0, 2.0, rng);
  AddValueNoise(field, design, 40.0, 25.0, 3.0, rng);
  AddWhiteNoise(field, design, 1.3, rng);
}

// Background 1: bead-blasted aluminium: an even, isotropic grain over faint mottling.
void BlastedAluminium(Field& field, DesignSize design) {
  Pcg32 rng(0xa1u, 2);
  AddSheen(field, design, 4.0);
  AddBlurredWhiteNoise(field, design, 1, 2.0, rng);
  AddWhiteNoise(field, design, 0.9, rng);
  AddValueNoise(field, design, 9.0, 9.0, 1.2, rng);
  AddValueNoise(field, design, 30.0, 30.0, 3.0, rng);
}

// Background 2: near-black powder coat: a very fine, dim grain with gentle clouding.
void PowderCoat(Field& field, DesignSize design) {
  Pcg32 rng(0xc0a7u, 3);
  AddSheen(field, design, 3.0);
  AddBlurredWhiteNoise(field, design, 1, 1.4, rng);
  AddWhiteNoise(field, design, 0.7, rng);
  AddValueNoise(field, design, 12.0, 12.0, 0.9, rng);
  AddValueNoise(field, design, 45.0, 35.0, 2.2, rng);
}

}  // namespace

DesignSize TextureDesignSize(int index) {
  if (index < 0 || index >= kTextureCount) throw std::out_of_range("no such texture");
  return kDesignSizes[static_cast<std::size_t>(index)];
}

std::vector<std::uint8_t> DrawTexture(int index, int width, int height) {
  const DesignSize design = TextureDesignSize(index);
  if (width < 1 || height < 1) return {};
  Field field(width, height);
  switch (index) {
    case 0: BrushedSteel(field, design); return GreyLevels(field, 92.0);
    case 1: BlastedAluminium(field, design); return GreyLevels(field, 76.0);
    default: PowderCoat(field, design); return GreyLevels(field, 27.0);
  }
}

}  // namespace vf::textures
