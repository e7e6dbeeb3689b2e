// On Linux the canvas is a cairo context drawing straight into the surface's pixels, which are
// cairo's RGB24 on a little-endian machine.
#include "platform/host_canvas.h"

#include <cairo.h>

#include "surface_impl.h"

namespace platform {

// target, data, width and height record what the canvas was made over, so Covers can detect a
// resized or reallocated surface; image and context stay null when there was nothing to draw on.
struct HostCanvas::Impl {
  DeviceContext target = nullptr;
  unsigned char* data = nullptr;
  int width = 0;
  int height = 0;
  cairo_surface_t* image = nullptr;
  cairo_t* context = nullptr;
};

HostCanvas::HostCanvas(DeviceContext target) : FImpl(std::make_unique<Impl>()) {
  Surface::Impl* surface = portable::SurfaceFromDC(target);
  // No surface, or one zero pixels wide or high, leaves context null: Get then returns null and
  // Finish does nothing.
  if (surface == nullptr || surface->pixels.Width() < 1 || surface->pixels.Height() < 1) return;
  PixelBuffer& pixels = surface->pixels;
  FImpl->target = target;
  FImpl->data = reinterpret_cast<unsigned char*>(pixels.Row(0));
  FImpl->width = pixels.Width();
  FImpl->height = pixels.Height();
  // cairo draws into the buffer's own memory without owning it, using the buffer's stride.
  FImpl->image =
      cairo_image_surface_create_for_data(FImpl->data, CAIRO_FORMAT_RGB24, FImpl->width,
                                          FImpl->height, static_cast<int>(pixels.Stride()));
  FImpl->context = cairo_create(FImpl->image);
}

HostCanvas::~HostCanvas() {
  // The context goes before the image surface it draws on.
  if (FImpl->context != nullptr) cairo_destroy(FImpl->context);
  if (FImpl->image != nullptr) cairo_surface_destroy(FImpl->image);
}

Canvas HostCanvas::Get() const { return FImpl->context; }

bool HostCanvas::Covers(DeviceContext target) const {
  Surface::Impl* surface = portable::SurfaceFromDC(target);
  // Same size is not enough: reallocated pixels move Row(0), which cairo would no longer write
  // into.
  return surface != nullptr && target == FImpl->target &&
         reinterpret_cast<unsigned char*>(surface->pixels.Row(0)) == FImpl->data &&
         surface->pixels.Width() == FImpl->width && surface->pixels.Height() == FImpl->height;
}

void HostCanvas::Finish() {
  // Flushing writes cairo's pending drawing into the pixels.
  if (FImpl->image != nullptr) cairo_surface_flush(FImpl->image);
}

}  // namespace platform
