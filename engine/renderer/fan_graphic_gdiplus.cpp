/*
 * Loads an imaging-library bitmap either from a file or from an embedded resource, whose bytes are
 * copied into a global memory block and read through a stream over it. After either load, ReadSize
 * records the image's size and bounds unit for drawing. Each step of the resource load raises with
 * the system's error text when it fails. DrawTo draws the whole image into a rectangle with
 * bicubic interpolation, optionally through a thumbnail made at the rectangle's size.
 */
#include "engine/renderer/fan_graphic_gdiplus.h"

#include <cstring>

#include "platform/text.h"
#include "engine/errors.h"
#include "engine/renderer/imaging_lifetime.h"

namespace vf {

namespace {

namespace gp = platform::gdiplus;

// Raises the system's text for the calling thread's last error code.
[[noreturn]] void RaiseLastError() {
  throw Exception(platform::Utf16ToUtf8(platform::SysErrorMessage(platform::GetLastError())));
}

}  // namespace

void TFanGraphicGdiPlus::ReadSize() {
  FSrcUnit = gp::GetImageBounds(FGPBitmap);
  FGPRect.Width = static_cast<std::int32_t>(gp::GetImageWidth(FGPBitmap));
  FGPRect.Height = static_cast<std::int32_t>(gp::GetImageHeight(FGPBitmap));
}

void TFanGraphicGdiPlus::LoadFromFile(const std::u16string& AFileName) {
  // The imaging library is started before any of its calls.
  EnsureImagingStarted();
  FGPBitmap = gp::CreateBitmapFromFile(AFileName);
  ReadSize();
}

void TFanGraphicGdiPlus::LoadFromResourceName(platform::ModuleHandle AInstance,
                                              const std::u16string& AResName) {
  EnsureImagingStarted();
  const auto resource = platform::FindResourceW(AInstance, AResName);
  if (resource == nullptr) RaiseLastError();
  const std::uint32_t size = platform::SizeofResource(AInstance, resource);
  // A resource of size zero counts as a failure.
  if (size == 0) RaiseLastError();
  const void* data = platform::LoadResource(AInstance, resource);
  if (data == nullptr) RaiseLastError();
  // The resource bytes are copied into a block of their own because the stream is created over
  // global memory.
  platform::GlobalMemory block = platform::GlobalMemory::Alloc(size);
  if (!block) RaiseLastError();
  void* bytes = platform::GlobalLock(block);
  if (bytes == nullptr) RaiseLastError();
  std::memcpy(bytes, data, size);
  platform::Stream stream;
  if (platform::Stream::CreateOnHGlobal(block, stream) != 0) RaiseLastError();

  // The new bitmap replaces the old one before the old block is released by the move below, so the
  // old bitmap never outlives the bytes it reads.
  FGPBitmap = gp::CreateBitmapFromStream(stream);
  FGlobalMemory = std::move(block);
  ReadSize();
  // The stream's reference goes here; the imaging library keeps its own while the bitmap lives.
}

void TFanGraphicGdiPlus::DrawTo(platform::DeviceContext ADestCanvas, const TGPRect& ADestRect,
                                bool AIsSiding) {
  // Rectangles without a positive size draw nothing, before any graphics object is created.
  if (ADestRect.Width < 1 || ADestRect.Height < 1) return;
  const gp::Graphics graphics = gp::CreateFromHDC(ADestCanvas);
  gp::SetInterpolationMode(graphics, gp::InterpolationMode::HighQualityBicubic);
  // The source rectangle starts as the whole image in its own pixels.
  TGPRect source = MakeGPRect(0, 0, static_cast<std::int32_t>(gp::GetImageWidth(FGPBitmap)),
                              static_cast<std::int32_t>(gp::GetImageHeight(FGPBitmap)));
  gp::Image thumbnail;
  if (AIsSiding) {
    // Example: a 40 x 30 image drawn into 80 x 60 makes an 80 x 60 thumbnail, and the source
    // rectangle becomes 0, 0, 80, 60, so the thumbnail is drawn 1:1.
    thumbnail = gp::GetImageThumbnail(FGPBitmap, static_cast<std::uint32_t>(ADestRect.Width),
                                      static_cast<std::uint32_t>(ADestRect.Height));
    source.Width = ADestRect.Width;
    source.Height = ADestRect.Height;
  }
  gp::DrawImageRectRectI(graphics, AIsSiding ? thumbnail : FGPBitmap, ADestRect.X, ADestRect.Y,
                         ADestRect.Width, ADestRect.Height, source.X, source.Y, source.Width,
                         source.Height, FSrcUnit);
}

}  // namespace vf
