#pragma once

#include "image.h"

namespace artgen {

// The image at half its width and height (both even), each pixel the mean of the four it
// covers, averaged with their colours weighted by alpha so transparent pixels add no colour.
Image Halved(const Image& image);

// True when every pixel is fully transparent.
bool FullyTransparent(const Image& image);

}  // namespace artgen
