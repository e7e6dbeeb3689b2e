// The Windows canvas is a device context: painting a surface onto it is a plain copy.
#include "platform/canvas.h"

namespace platform {

void PaintSurface(Canvas canvas, DeviceContext source, int width, int height) {
  BitBlt(canvas, 0, 0, width, height, source, 0, 0);
}

}  // namespace platform
