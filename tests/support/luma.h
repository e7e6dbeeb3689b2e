#pragma once

#include "platform/pixel_buffer.h"

namespace vf::test {

// Brightness with the eye's weights (Rec. 601).
inline double Luma(const platform::Pixel32& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

}  // namespace vf::test
