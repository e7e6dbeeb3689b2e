#pragma once

#include "platform/api.h"
#include "platform/surface.h"

// The drawing target a current player hands a visualisation with each frame: the device context
// itself on Windows, a cairo context (cairo_t*) on Linux.
namespace platform {

using Canvas = void*;

// Paints width x height pixels of the surface at the canvas's origin, where the canvas's current
// transform places them and inside its current clip; the canvas's state is left as it was. A
// surface painted before at the same size costs no conversion and no allocation of ours.
VF_PLATFORM_API void PaintSurface(Canvas canvas, DeviceContext source, int width, int height);

}  // namespace platform
