#pragma once

#include "canvas_source.h"
#include "platform/pixel_buffer.h"
#include "platform/surface.h"

// The portable drawing surface: a device context is the address of a surface's state. Every live
// state is registered, so a handle that is not one (a stale one, or anything else a host hands
// over) is recognised and refused, as GDI refuses an invalid handle, instead of being used blindly.
struct platform::Surface::Impl {
  Impl();
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Opaque RGB with the fourth byte carried along as it is, tightly packed, top row first.
  PixelBuffer pixels;
  // The pixels as a cairo source, for the canvases they are painted on.
  portable::CanvasSource canvasSource;
};

namespace platform::portable {

// The surface behind a device context; null for null and for anything that is not a live surface.
// Exported for the host's platform library, which draws into its own surfaces through cairo.
VF_PLATFORM_API Surface::Impl* SurfaceFromDC(DeviceContext dc);

}  // namespace platform::portable
