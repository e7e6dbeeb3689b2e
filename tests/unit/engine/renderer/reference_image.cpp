/*
 * Compares a rendered pixel buffer with a stored PNG reference, or, when VF_UPDATE_REFERENCES is
 * exactly "1", writes the buffer as that reference and passes without comparing. Pixels reads a
 * surface's whole area back through its device context, which gives MatchesReference its input.
 */
#include "reference_image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imaging.h"
#include "support/png_encode.h"

namespace vf::test {

::testing::AssertionResult MatchesReference(const platform::PixelBuffer& actual,
                                            std::string_view name, CompareOptions options) {
  const std::filesystem::path path =
      std::filesystem::path(VF_REFERENCE_DIR) / (std::string(name) + ".png");
  const char* update = std::getenv("VF_UPDATE_REFERENCES");
  // Any other value, or an unset variable, falls through to comparing.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    WritePngFile(path, actual, options.compareAlpha);
    return ::testing::AssertionSuccess() << "reference written: " << path.string();
  }
  std::ifstream file(path, std::ios::binary);
  // A missing reference fails the test rather than being written, so a new test has to be run once
  // in update mode.
  if (!file)
    return ::testing::AssertionFailure()
           << "no reference " << path.string() << " (run with VF_UPDATE_REFERENCES=1 to write it)";
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  const platform::PixelBuffer expected = platform::png::Decode(bytes.data(), bytes.size());
  return ImagesMatch(actual, expected, name, options);
}

platform::PixelBuffer Pixels(const platform::Surface& surface) {
  return platform::ReadPixels(surface.DC(), 0, 0, surface.Width(), surface.Height());
}

}  // namespace vf::test
