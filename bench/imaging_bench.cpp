// Imaging benchmarks: each operation the renderer repeats on a rebuild, measured through the
// platform seam (our own code on Linux, GDI and GDI+ on Windows) next to a reference doing the same
// work, with the ratios printed at the end of the run.
//
//   decoding the 31 frames of a fan skin        vs  a plain libpng read loop      (target <= 1.2x)
//   one 119 -> 320 and one 119 -> 960 scaled     vs  pixman's separable cubic      (target: pixman
//     source-over draw of a fan frame                 convolution, same operation    >= 3x slower)
//   thumbnails of a 159 x 119 background         vs  the same with pixman           (for reference)
//   a full-surface 1:1 BitBlt                    vs  memcpy of the same bytes       (target
//   <= 1.5x)
//
// The frames are read from the artwork folder when it holds them (FAN_0_0.png ... FAN_0_30.png);
// otherwise fan-like frames are drawn and encoded in memory.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/imaging.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "ratio_reporter.h"

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

#ifndef VF_IMAGES_DIR
#define VF_IMAGES_DIR ""
#endif

namespace {

namespace gp = platform::gdiplus;
using platform::Pixel32;
using platform::PixelBuffer;
using Bytes = std::vector<std::uint8_t>;

constexpr int kFrameCount = 31;
constexpr int kFrameSize = 119;

// ---- Fixtures -------------------------------------------------------------------------------

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Bytes EncodeBgra(const PixelBuffer& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.Width());
  image.height = static_cast<png_uint_32>(pixels.Height());
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.Row(0),
                                 static_cast<png_int_32>(pixels.Stride()), nullptr)) {
    throw std::runtime_error(image.message);
  }
  Bytes bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.Row(0),
                                 static_cast<png_int_32>(pixels.Stride()), nullptr)) {
    throw std::runtime_error(image.message);
  }
  bytes.resize(size);
  return bytes;
}

// A fan-like frame: three shaded blades around a hub, antialiased, on transparent black.
PixelBuffer DrawFanFrame(int frame) {
  PixelBuffer pixels(kFrameSize, kFrameSize);
  const double centre = kFrameSize / 2.0;
  const double turn = frame * 2.0 * std::numbers::pi / (3.0 * kFrameCount);
  constexpr int kSamples = 4;
  for (int y = 0; y < kFrameSize; ++y) {
    for (int x = 0; x < kFrameSize; ++x) {
      int covered = 0;
      double shade = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples - centre,
                       py = y + (sy + 0.5) / kSamples - centre;
          const double r = std::hypot(px, py);
          const double angle = std::atan2(py, px) - turn;
          const double blade = std::cos(3.0 * angle);
          if (r < 12.0 || (r < 57.0 && blade > 0.35 - r / 300.0)) {
            ++covered;
            shade += 0.5 + 0.5 * std::sin(angle + r / 20.0);
          }
        }
      }
      if (covered == 0) continue;
      const auto level = static_cast<std::uint8_t>(90 + 150 * shade / covered);
      pixels.At(x, y) = {level, static_cast<std::uint8_t>(level * 3 / 4),
                         static_cast<std::uint8_t>(level / 2),
                         static_cast<std::uint8_t>(covered * 255 / (kSamples * kSamples))};
    }
  }
  return pixels;
}

const std::vector<Bytes>& FanFrames() {
  static const std::vector<Bytes> frames = [] {
    std::vector<Bytes> files;
    const std::string folder = VF_IMAGES_DIR;
    for (int i = 0; i < kFrameCount && !folder.empty(); ++i) {
      Bytes file = ReadFile(folder + "/FAN_0_" + std::to_string(i) + ".png");
      if (file.empty()) break;
      files.push_back(std::move(file));
    }
    if (files.size() == kFrameCount) return files;
    files.clear();
    for (int i = 0; i < kFrameCount; ++i) files.push_back(EncodeBgra(DrawFanFrame(i)));
    return files;
  }();
  return frames;
}

// An opaque background part of 159 x 119: smooth gradients with some texture.
PixelBuffer BackgroundPart() {
  PixelBuffer pixels(159, 119);
  for (int y = 0; y < 119; ++y) {
    for (int x = 0; x < 159; ++x) {
      const double texture = 20.0 * std::sin(x * 0.7) * std::cos(y * 0.45);
      pixels.At(x, y) = {static_cast<std::uint8_t>(60 + x / 2 + texture),
                         static_cast<std::uint8_t>(90 + y / 3),
                         static_cast<std::uint8_t>(140 - texture), 255};
    }
  }
  return pixels;
}

gp::Image ImageFromBytes(const Bytes& bytes) {
  platform::GlobalMemory memory = platform::GlobalMemory::Alloc(bytes.size());
  std::memcpy(platform::GlobalLock(memory), bytes.data(), bytes.size());
  platform::Stream stream;
  platform::Stream::CreateOnHGlobal(memory, stream);
  gp::Image image = gp::CreateBitmapFromStream(stream);
  // GDI+ may read from the block for as long as the bitmap lives.
  static std::vector<platform::GlobalMemory> keepAlive;
  keepAlive.push_back(std::move(memory));
  return image;
}

// Keeps the imaging library started for the whole run.
struct Library {
  Library() : token(gp::GdiplusStartup()) {}
  ~Library() { gp::GdiplusShutdown(token); }
  std::uintptr_t token;
};

// ---- Decoding -------------------------------------------------------------------------------

struct MemoryReader {
  const Bytes* bytes;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->bytes->size() - reader->position) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->position, count);
  reader->position += count;
}

// The reference: the least a program does to read an 8-bit RGBA PNG into BGRA rows with libpng.
bool PlainLibpngRead(const Bytes& file, Bytes& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&file, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  out.resize(rowBytes * height);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.data() + rowBytes * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_Decode31Frames_Ours(benchmark::State& state) {
  const auto& frames = FanFrames();
  for (auto _ : state) {
    for (const Bytes& file : frames) {
      PixelBuffer pixels = platform::png::Decode(file.data(), file.size());
      benchmark::DoNotOptimize(pixels.Row(0));
    }
  }
}
BENCHMARK(BM_Decode31Frames_Ours)->Unit(benchmark::kMillisecond);

void BM_Decode31Frames_PlainLibpng(benchmark::State& state) {
  const auto& frames = FanFrames();
  Bytes out;
  for (auto _ : state) {
    for (const Bytes& file : frames) {
      if (!PlainLibpngRead(file, out)) state.SkipWithError("libpng failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_Decode31Frames_PlainLibpng)->Unit(benchmark::kMillisecond);

// The renderer's own load: bitmaps from streams over global memory (GDI+ on Windows).
void BM_Decode31Frames_Bitmaps(benchmark::State& state) {
  Library library;
  const auto& frames = FanFrames();
  for (auto _ : state) {
    for (const Bytes& file : frames) {
      platform::GlobalMemory memory = platform::GlobalMemory::Alloc(file.size());
      std::memcpy(platform::GlobalLock(memory), file.data(), file.size());
      platform::Stream stream;
      platform::Stream::CreateOnHGlobal(memory, stream);
      gp::Image image = gp::CreateBitmapFromStream(stream);
      if (!image) state.SkipWithError("a frame did not decode");
      // GDI+ decodes lazily; reading the size makes it decode before the block goes away.
      benchmark::DoNotOptimize(gp::GetImageWidth(image));
    }
  }
}
BENCHMARK(BM_Decode31Frames_Bitmaps)->Unit(benchmark::kMillisecond);

// ---- Scaled source-over draws ---------------------------------------------------------------

void DrawScaledOurs(benchmark::State& state, int size) {
  Library library;
  const gp::Image frame = ImageFromBytes(FanFrames()[0]);
  if (!frame) return state.SkipWithError("the frame did not decode");
  platform::Surface surface;
  surface.SetSize(size, size);
  for (auto _ : state) {
    // As the renderer draws a frame: a drawing object per draw, high-quality bicubic.
    const gp::Graphics graphics = gp::CreateFromHDC(surface.DC());
    gp::SetInterpolationMode(graphics, gp::InterpolationMode::HighQualityBicubic);
    gp::DrawImageRectRectI(graphics, frame, 0, 0, size, size, 0, 0, kFrameSize, kFrameSize,
                           gp::Unit::Pixel);
  }
}

void BM_Draw119To320_Ours(benchmark::State& state) { DrawScaledOurs(state, 320); }
void BM_Draw119To960_Ours(benchmark::State& state) { DrawScaledOurs(state, 960); }
BENCHMARK(BM_Draw119To320_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw119To960_Ours)->Unit(benchmark::kMillisecond);

// ---- Thumbnails of a background part --------------------------------------------------------

void ThumbnailOurs(benchmark::State& state, int width, int height) {
  Library library;
  platform::Surface part;
  part.SetSize(159, 119);
  platform::WritePixels(part.DC(), 0, 0, BackgroundPart());
  const gp::Image image = gp::CreateBitmapFromSurface(part);
  for (auto _ : state) {
    gp::Image thumbnail = gp::GetImageThumbnail(image, static_cast<std::uint32_t>(width),
                                                static_cast<std::uint32_t>(height));
    benchmark::DoNotOptimize(thumbnail.Native());
  }
}

void BM_Thumbnail159x119To640x480_Ours(benchmark::State& state) { ThumbnailOurs(state, 640, 480); }
void BM_Thumbnail159x119To1920x1080_Ours(benchmark::State& state) {
  ThumbnailOurs(state, 1920, 1080);
}
BENCHMARK(BM_Thumbnail159x119To640x480_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail159x119To1920x1080_Ours)->Unit(benchmark::kMillisecond);

// ---- 1:1 copies -----------------------------------------------------------------------------

void BitBltOurs(benchmark::State& state, int width, int height) {
  platform::Surface source, target;
  source.SetSize(width, height);
  target.SetSize(width, height);
  for (auto _ : state) {
    platform::BitBlt(target.DC(), 0, 0, width, height, source.DC(), 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * height * 4);
}

void Memcpy(benchmark::State& state, int width, int height) {
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  Bytes source(size, 255), target(size, 0);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), size);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_BitBlt640x480_Ours(benchmark::State& state) { BitBltOurs(state, 640, 480); }
void BM_BitBlt640x480_Memcpy(benchmark::State& state) { Memcpy(state, 640, 480); }
void BM_BitBlt1920x1080_Ours(benchmark::State& state) { BitBltOurs(state, 1920, 1080); }
void BM_BitBlt1920x1080_Memcpy(benchmark::State& state) { Memcpy(state, 1920, 1080); }
BENCHMARK(BM_BitBlt640x480_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBlt640x480_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBlt1920x1080_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBlt1920x1080_Memcpy)->Unit(benchmark::kMicrosecond);

// ---- pixman references ----------------------------------------------------------------------

#if defined(VF_HAVE_PIXMAN)

// Premultiplied a8r8g8b8 pixels of a straight-alpha image; pixman composites premultiplied
// colour, and converting once matches what our back end caches per image.
std::vector<std::uint32_t> PremultipliedArgb(const PixelBuffer& pixels) {
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(pixels.Width()) * static_cast<std::size_t>(pixels.Height()));
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const Pixel32 p = pixels.At(x, y);
      auto mul = [&](std::uint8_t c) { return static_cast<std::uint32_t>((c * p.a + 127) / 255); };
      out.push_back(static_cast<std::uint32_t>(p.a) << 24 | mul(p.r) << 16 | mul(p.g) << 8 |
                    mul(p.b));
    }
  }
  return out;
}

// A source image set up the way cairo's best filter does it: a scaling transform, edge pixels
// repeated, and a separable convolution of the cubic reconstruction with a box sample.
struct PixmanSource {
  PixmanSource(const PixelBuffer& straight, int destWidth, int destHeight)
      : bits(PremultipliedArgb(straight)) {
    image = pixman_image_create_bits(PIXMAN_a8r8g8b8, straight.Width(), straight.Height(),
                                     bits.data(), straight.Width() * 4);
    const double scaleX = static_cast<double>(straight.Width()) / destWidth;
    const double scaleY = static_cast<double>(straight.Height()) / destHeight;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                                pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(image, &transform);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY), PIXMAN_KERNEL_CUBIC,
        PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, 4, 4);
    pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    std::free(parameters);
  }
  ~PixmanSource() { pixman_image_unref(image); }
  PixmanSource(const PixmanSource&) = delete;
  PixmanSource& operator=(const PixmanSource&) = delete;

  std::vector<std::uint32_t> bits;
  pixman_image_t* image;
};

void PixmanComposite(benchmark::State& state, const PixelBuffer& source, int width, int height,
                     pixman_op_t op, pixman_format_code_t format) {
  PixmanSource src(source, width, height);
  std::vector<std::uint32_t> dest(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu);
  pixman_image_t* target = pixman_image_create_bits(format, width, height, dest.data(), width * 4);
  for (auto _ : state) {
    pixman_image_composite32(op, src.image, nullptr, target, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(target);
}

PixelBuffer FirstFrame() {
  const Bytes& file = FanFrames()[0];
  return platform::png::Decode(file.data(), file.size());
}

void BM_Draw119To320_Pixman(benchmark::State& state) {
  PixmanComposite(state, FirstFrame(), 320, 320, PIXMAN_OP_OVER, PIXMAN_x8r8g8b8);
}
void BM_Draw119To960_Pixman(benchmark::State& state) {
  PixmanComposite(state, FirstFrame(), 960, 960, PIXMAN_OP_OVER, PIXMAN_x8r8g8b8);
}
void BM_Thumbnail159x119To640x480_Pixman(benchmark::State& state) {
  PixmanComposite(state, BackgroundPart(), 640, 480, PIXMAN_OP_SRC, PIXMAN_a8r8g8b8);
}
void BM_Thumbnail159x119To1920x1080_Pixman(benchmark::State& state) {
  PixmanComposite(state, BackgroundPart(), 1920, 1080, PIXMAN_OP_SRC, PIXMAN_a8r8g8b8);
}
BENCHMARK(BM_Draw119To320_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw119To960_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail159x119To640x480_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail159x119To1920x1080_Pixman)->Unit(benchmark::kMillisecond);

#endif

// ---- Ratios ---------------------------------------------------------------------------------

using vf::bench::Comparison;
using vf::bench::PrintComparisons;

constexpr Comparison kComparisons[] = {
    {"decode 31 frames of 119 x 119", "BM_Decode31Frames_Ours", "BM_Decode31Frames_PlainLibpng",
     "<= 1.20"},
    {"31 bitmaps from streams", "BM_Decode31Frames_Bitmaps", "BM_Decode31Frames_PlainLibpng", "-"},
    {"draw 119 -> 320 source-over", "BM_Draw119To320_Ours", "BM_Draw119To320_Pixman", "<= 0.33"},
    {"draw 119 -> 960 source-over", "BM_Draw119To960_Ours", "BM_Draw119To960_Pixman", "<= 0.33"},
    {"thumbnail 159 x 119 -> 640 x 480", "BM_Thumbnail159x119To640x480_Ours",
     "BM_Thumbnail159x119To640x480_Pixman", "-"},
    {"thumbnail 159 x 119 -> 1920 x 1080", "BM_Thumbnail159x119To1920x1080_Ours",
     "BM_Thumbnail159x119To1920x1080_Pixman", "-"},
    {"BitBlt 640 x 480", "BM_BitBlt640x480_Ours", "BM_BitBlt640x480_Memcpy", "<= 1.50"},
    {"BitBlt 1920 x 1080", "BM_BitBlt1920x1080_Ours", "BM_BitBlt1920x1080_Memcpy", "<= 1.50"},
};

void PrintRatios(const std::map<std::string, double>& seconds) {
  PrintComparisons(kComparisons, seconds);
#if !defined(_WIN32)
  const auto draw = seconds.find("BM_Draw119To320_Ours");
  if (draw != seconds.end()) {
    // Measured for wine's GDI+ on this kind of machine: 6.7 ms per 119 -> 320 draw.
    std::printf(
        "\n119 -> 320 draw vs wine GDI+ (6.7 ms): %.1fx faster (target >= 6x, i.e. <= 1.1 ms)\n",
        6.7e-3 / draw->second);
  }
#endif
}

}  // namespace

int main(int argc, char** argv) { return vf::bench::RunAndPrintRatios(argc, argv, PrintRatios); }
