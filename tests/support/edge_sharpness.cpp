#include "support/edge_sharpness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "support/luma.h"

namespace vf::test {

namespace {

// Where, between samples first and last of a monotonic run, the run crosses ALevel.
double Crossing(const std::vector<double>& AValues, int AFirst, int ALast, double ALevel,
                bool ARising) {
  for (int i = AFirst; i < ALast; ++i) {
    const double a = AValues[static_cast<std::size_t>(i)],
                 b = AValues[static_cast<std::size_t>(i) + 1];
    if (ARising ? (a <= ALevel && b >= ALevel) : (a >= ALevel && b <= ALevel)) {
      return a == b ? i : i + (ALevel - a) / (b - a);
    }
  }
  return ALast;
}

}  // namespace

EdgeSharpness MeasureEdgeSharpness(const platform::PixelBuffer& APicture, int AMinContrast) {
  // Noise on a plateau may turn back by this much without ending a run.
  constexpr double kSlack = 2.0;
  std::vector<double> rises;
  std::vector<double> row(static_cast<std::size_t>(std::max(0, APicture.Width())));
  for (int y = 0; y < APicture.Height(); ++y) {
    for (int x = 0; x < APicture.Width(); ++x)
      row[static_cast<std::size_t>(x)] = Luma(APicture.At(x, y));
    int start = 0;
    while (start + 1 < APicture.Width()) {
      const bool rising =
          row[static_cast<std::size_t>(start) + 1] > row[static_cast<std::size_t>(start)];
      if (row[static_cast<std::size_t>(start) + 1] == row[static_cast<std::size_t>(start)]) {
        ++start;
        continue;
      }
      // Extend the run while the values keep their direction, allowing small turns back; it ends
      // at its extreme.
      int end = start + 1, extreme = end;
      while (end + 1 < APicture.Width()) {
        const double next = row[static_cast<std::size_t>(end) + 1],
                     best = row[static_cast<std::size_t>(extreme)];
        if (rising ? next < best - kSlack : next > best + kSlack) break;
        ++end;
        if (rising ? next > best : next < best) extreme = end;
      }
      const double low = row[static_cast<std::size_t>(start)],
                   high = row[static_cast<std::size_t>(extreme)];
      if (std::abs(high - low) >= AMinContrast) {
        const double at10 = Crossing(row, start, extreme, low + 0.1 * (high - low), rising);
        const double at90 = Crossing(row, start, extreme, low + 0.9 * (high - low), rising);
        rises.push_back(std::abs(at90 - at10));
      }
      start = std::max(start + 1, extreme);
    }
  }
  EdgeSharpness result;
  result.edges = static_cast<int>(rises.size());
  if (rises.empty()) return result;
  std::sort(rises.begin(), rises.end());
  const std::size_t quarter = std::max<std::size_t>(1, rises.size() / 4);
  result.rise =
      std::accumulate(rises.begin(), rises.begin() + static_cast<std::ptrdiff_t>(quarter), 0.0) /
      static_cast<double>(quarter);
  return result;
}

}  // namespace vf::test
