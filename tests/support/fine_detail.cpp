#include "support/fine_detail.h"

#include <cmath>

#include "support/luma.h"

namespace vf::test {

double MeasureFineDetail(const platform::PixelBuffer& APicture, int AX, int AY, int AWidth,
                         int AHeight) {
  double sum = 0.0;
  long count = 0;
  for (int y = AY + 1; y + 1 < AY + AHeight; ++y) {
    for (int x = AX + 1; x + 1 < AX + AWidth; ++x) {
      const double centre = 2.0 * Luma(APicture.At(x, y));
      sum += std::fabs(centre - Luma(APicture.At(x - 1, y)) - Luma(APicture.At(x + 1, y)));
      sum += std::fabs(centre - Luma(APicture.At(x, y - 1)) - Luma(APicture.At(x, y + 1)));
      count += 2;
    }
  }
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

}  // namespace vf::test
