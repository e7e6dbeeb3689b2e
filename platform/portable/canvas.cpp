// The Linux canvas is a cairo context. Implemented: PaintSurface, one paint of the surface's own
// pixels wrapped as a cairo image surface, under the context's transform and clip.
#include "platform/canvas.h"

#include "canvas_source.h"
#include "surface_impl.h"

namespace platform {

namespace portable {

cairo_pattern_t* CanvasSource::PatternFor(unsigned char* data, int width, int height, int stride) {
  if (FPattern != nullptr && data == FData && width == FWidth && height == FHeight &&
      stride == FStride)
    return FPattern;
  Reset();
  // cairo checks the stride itself and refuses one it cannot read.
  FImage = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
  if (cairo_surface_status(FImage) != CAIRO_STATUS_SUCCESS) {
    Reset();
    return nullptr;
  }
  FPattern = cairo_pattern_create_for_surface(FImage);
  FData = data;
  FWidth = width;
  FHeight = height;
  FStride = stride;
  return FPattern;
}

void CanvasSource::Reset() {
  if (FPattern != nullptr) cairo_pattern_destroy(FPattern);
  // The player's cairo may still hold the image (a recording of what it painted): finishing it
  // makes cairo copy what it keeps and let go of our pixels, which may go right after.
  if (FImage != nullptr) cairo_surface_finish(FImage);
  if (FImage != nullptr) cairo_surface_destroy(FImage);
  FPattern = nullptr;
  FImage = nullptr;
  FData = nullptr;
  FWidth = FHeight = FStride = 0;
}

}  // namespace portable

void PaintSurface(Canvas canvas, DeviceContext source, int width, int height) {
  auto* context = static_cast<cairo_t*>(canvas);
  Surface::Impl* surface = portable::SurfaceFromDC(source);
  if (context == nullptr || surface == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS)
    return;
  PixelBuffer& pixels = surface->pixels;
  if (width < 1 || height < 1 || width > pixels.Width() || height > pixels.Height()) return;
  cairo_pattern_t* pattern =
      surface->canvasSource.PatternFor(reinterpret_cast<unsigned char*>(pixels.Row(0)), width,
                                       height, static_cast<int>(pixels.Stride()));
  if (pattern == nullptr) return;
  // Our pixels changed behind cairo's back since the last paint.
  cairo_surface_t* image = nullptr;
  cairo_pattern_get_surface(pattern, &image);
  cairo_surface_mark_dirty(image);
  cairo_save(context);
  cairo_set_source(context, pattern);
  cairo_paint(context);
  cairo_restore(context);
  // A canvas that keeps what it was given (a recording, a snapshot) must get its own copy before
  // the scene writes the pixels again; for a plain image canvas nothing is kept and this is free.
  cairo_surface_flush(image);
}

}  // namespace platform
