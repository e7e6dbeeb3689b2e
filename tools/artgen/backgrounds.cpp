#include "backgrounds.h"

#include <array>

#include "engine/textures/background_textures.h"

namespace artgen {
namespace {

// Backgrounds 0 to 2, drawn at their design size by the code the module draws them with at larger
// sizes.
Image Texture(int index) {
  const vf::textures::DesignSize size = vf::textures::TextureDesignSize(index);
  const std::vector<std::uint8_t> levels =
      vf::textures::DrawTexture(index, size.width, size.height);
  Image image(size.width, size.height);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::uint8_t* px = &image.pixels[i * 4];
    px[0] = px[1] = px[2] = levels[i];
    px[3] = 255;
  }
  return image;
}

// Backgrounds 3 to 9: one plain colour over a 10 x 10 tile whose one-pixel border is
// slightly transparent, the corners most.
Image PlainColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  constexpr int kSide = 10;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool sideColumn = x == 0 || x == kSide - 1;
      const bool sideRow = y == 0 || y == kSide - 1;
      std::uint8_t alpha = 255;
      if (sideColumn && sideRow) {
        alpha = 220;
      } else if (sideColumn && (y == 1 || y == kSide - 2)) {
        alpha = 242;
      } else if (sideColumn || sideRow) {
        alpha = 237;
      }
      std::uint8_t* px = image.At(x, y);
      px[0] = r;
      px[1] = g;
      px[2] = b;
      px[3] = alpha;
    }
  }
  return image;
}

}  // namespace

std::vector<Image> RenderBackgrounds() {
  struct Plain {
    std::uint8_t r, g, b;
  };
  static constexpr std::array<Plain, 7> kPlainColours{{
      {160, 17, 17},    // red
      {60, 126, 47},    // green
      {38, 163, 174},   // teal
      {21, 98, 169},    // blue
      {24, 42, 132},    // navy
      {173, 156, 43},   // ochre
      {232, 232, 227},  // off-white
  }};
  std::vector<Image> backgrounds;
  for (int i = 0; i < vf::textures::kTextureCount; ++i) backgrounds.push_back(Texture(i));
  for (const Plain& c : kPlainColours) {
    backgrounds.push_back(PlainColour(c.r, c.g, c.b));
  }
  return backgrounds;
}

}  // namespace artgen
