#pragma once

// The deterministic noise is shared with the module, which draws the textured backgrounds.
#include "engine/textures/noise.h"

namespace artgen {
using vf::textures::AddScaled;
using vf::textures::Field;
using vf::textures::Pcg32;
using vf::textures::ValueNoiseField;
}  // namespace artgen
