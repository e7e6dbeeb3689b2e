#pragma once

#include <vector>

#include "image.h"

namespace artgen {

// The backgrounds in the order of their resource numbers: three grey textures and seven
// plain colours. Each fills the whole window (the module draws the textures afresh at sizes
// larger than these), so none has structure that would visibly distort at another aspect ratio.
std::vector<Image> RenderBackgrounds();

}  // namespace artgen
