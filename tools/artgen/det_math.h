#pragma once

// The deterministic trigonometry is shared with the module, which draws the textured backgrounds.
#include "engine/textures/det_math.h"

namespace artgen {
namespace dmath = vf::textures::dmath;
}  // namespace artgen
