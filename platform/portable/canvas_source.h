#pragma once

#include <cairo.h>

// A surface's pixels as cairo sees them: an image surface over the same memory (no copy; our
// opaque blue-green-red-x pixels are cairo's RGB24 on a little-endian machine) and a pattern of
// it, made at the first paint and again only when the pixels move or change size.
namespace platform::portable {

class CanvasSource {
 public:
  CanvasSource() = default;
  ~CanvasSource() { Reset(); }
  CanvasSource(const CanvasSource&) = delete;
  CanvasSource& operator=(const CanvasSource&) = delete;

  // The pattern over the given pixels; null when cairo refuses them.
  cairo_pattern_t* PatternFor(unsigned char* data, int width, int height, int stride);

 private:
  void Reset();

  cairo_surface_t* FImage = nullptr;
  cairo_pattern_t* FPattern = nullptr;
  unsigned char* FData = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
};

}  // namespace platform::portable
