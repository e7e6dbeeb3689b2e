#include "halve.h"

#include "color.h"

namespace artgen {

Image Halved(const Image& image) {
  Image half(image.width / 2, image.height / 2);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      Premul sum;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          const std::uint8_t* px = image.At(2 * x + i, 2 * y + j);
          const double a = px[3] / 255.0;
          sum = sum + Premul{px[0] / 255.0 * a, px[1] / 255.0 * a, px[2] / 255.0 * a, a};
        }
      }
      const Premul mean = sum * 0.25;
      const std::uint8_t alpha = ToByte(mean.a);
      if (alpha == 0) {
        continue;
      }
      std::uint8_t* out = half.At(x, y);
      out[0] = ToByte(mean.r / mean.a);
      out[1] = ToByte(mean.g / mean.a);
      out[2] = ToByte(mean.b / mean.a);
      out[3] = alpha;
    }
  }
  return half;
}

bool FullyTransparent(const Image& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace artgen
