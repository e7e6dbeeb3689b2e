// The fan scene's costs: a resize and a live background change as the host and the options window
// cause them, with frames drawn when first shown, against the full pre-render of every frame in
// the same run; one render call once every frame was shown, against memcpy and the platform's
// BitBlt of the bytes it moves; the parts of a full rebuild; and the bytes a scene holds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/surface.h"
#include "ratio_reporter.h"
#include "render_copies.h"
#include "engine/renderer/fan_background.h"
#include "engine/renderer/fan_frames.h"
#include "engine/renderer/fan_layout.h"
#include "engine/renderer/fans.h"
#include "engine/renderer/imaging_lifetime.h"

namespace {

using vf::TFans;
using vf::bench::RenderBytes;
using vf::bench::SquareBytes;
using vf::bench::SurfaceBytes;
using vf::bench::TwoFans;

struct Area {
  int width, height;
};
constexpr Area kAreas[] = {{640, 480}, {1920, 1080}, {3840, 2160}, {100000, 1}, {1, 100000}};

std::string Label(const Area& area) {
  return std::to_string(area.width) + "x" + std::to_string(area.height);
}

// The area with its longer side one pixel shorter: every other resize goes there and back.
Area Nudged(const Area& area) {
  return area.width >= area.height ? Area{area.width - 1, area.height}
                                   : Area{area.width, area.height - 1};
}

// How a scene draws its frames: when first shown, all at once (the full pre-render), or when first
// shown but scaled from the frame images alone, as before squares larger than them were drawn
// from the skins' layers.
enum Drawing { kOnDemand = 0, kFull = 1, kBaseImages = 2 };

// A scene built at an area and shown once, with the host's area it renders into; each render
// shows both fans at frames other than those shown before.
struct ShownScene {
  ShownScene(const Area& area, std::int64_t drawing) : fans(0, 0, 0, 0, true) {
    fans.SetPreRenderAll(drawing == kFull);
    fans.SetLayeredFrames(drawing != kBaseImages);
    fans.SetSize(area.width, area.height);
    fans.UpdateFan(0, 7);
    host.SetSize(area.width, area.height);
  }
  void RenderNextFrames() {
    frame = (frame + 1) % fans.FramesCount();
    fans.UpdateFan(frame, (frame + 7) % fans.FramesCount());
    fans.DrawTo(host.DC());
  }
  vf::ImagingUser imaging;  // first: the scene's images need the imaging library
  TFans fans;
  platform::Surface host;
  std::int32_t frame = 0;
};

// A resize as the host makes it (DisplayResize), then the first render that shows both fans at
// frames other than those shown before (DisplayRender). range(1) selects how frames are drawn.
void BM_Resize(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  ShownScene scene(area, state.range(1));
  bool nudged = false;
  for (auto _ : state) {
    nudged = !nudged;
    const Area size = nudged ? Nudged(area) : area;
    scene.fans.SetSize(size.width, size.height);
    scene.RenderNextFrames();
  }
  state.SetLabel(Label(area));
}
BENCHMARK(BM_Resize)
    ->ArgsProduct({{0, 1, 2}, {kOnDemand, kFull, kBaseImages}})
    ->Args({3, 0})
    ->Args({4, 0})
    ->ArgNames({"area", "drawing"})
    ->Unit(benchmark::kMillisecond);

// A live change from the options window as the controller passes it on, a fan skin then a
// background, then the next render, each iteration toggling one of them between two values:
// AFanToggles the fan skin (another skin over the same background), else the background (the fan
// skin the scene already has, another background). range(1) selects how frames are drawn.
void LiveChange(benchmark::State& state, bool AFanToggles) {
  const Area area = kAreas[state.range(0)];
  ShownScene scene(area, state.range(1));
  std::int32_t toggled = 0;
  for (auto _ : state) {
    toggled = 1 - toggled;
    scene.fans.SetSkinFanIndex(AFanToggles ? toggled : 0);
    scene.fans.SetSkinBackgroundIndex(AFanToggles ? 0 : toggled);
    scene.RenderNextFrames();
  }
  state.SetLabel(Label(area));
}

void BM_LiveBackgroundChange(benchmark::State& state) { LiveChange(state, false); }
BENCHMARK(BM_LiveBackgroundChange)
    ->ArgsProduct({{0, 1}, {kOnDemand, kFull}})
    ->ArgNames({"area", "drawing"})
    ->Unit(benchmark::kMillisecond);

void BM_LiveSkinChange(benchmark::State& state) { LiveChange(state, true); }
BENCHMARK(BM_LiveSkinChange)
    ->ArgsProduct({{1}, {kOnDemand, kFull}})
    ->ArgNames({"area", "drawing"})
    ->Unit(benchmark::kMillisecond);

// One render call once every frame has been shown: two kept squares into the cache, the cache out.
void BM_RenderCall(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  TFans fans(0, 0, area.width, area.height, true);
  fans.RenderAllFrames();
  platform::Surface host;
  host.SetSize(area.width, area.height);
  std::int32_t frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % fans.FramesCount();
    fans.UpdateFan(frame, (frame + 7) % fans.FramesCount());
    fans.DrawTo(host.DC());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RenderBytes(fans));
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RenderCall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same bytes with memcpy: the floor a render call is measured against.
void BM_RenderCallMemcpy(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  const TFans fans(0, 0, area.width, area.height, true);
  vf::bench::RenderCopies copies(fans);
  for (auto _ : state) copies.Copy();
  state.SetBytesProcessed(state.iterations() * copies.Bytes());
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RenderCallMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same three copies by the platform's own BitBlt, outside the scene: the kept squares into
// a picture of the area at the fans' places, then the picture into the host's area. Under wine
// this is wine's cost of the bytes a render call moves, whatever the module does around them.
void BM_RenderCallBitBlt(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  const TFans fans(0, 0, area.width, area.height, true);
  const auto& one = fans.BitmapFrames().Frame1;
  const auto& two = fans.BitmapFrames().Frame2;
  const int frames = fans.FramesCount();
  std::vector<platform::Surface> squares(static_cast<std::size_t>(frames) * 2);
  for (auto& square : squares) square.SetSize(one.Width, one.Height);
  platform::Surface cache, host;
  cache.SetSize(area.width, area.height);
  host.SetSize(area.width, area.height);
  int frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % frames;
    platform::BitBlt(cache.DC(), one.Pos.X, one.Pos.Y, one.Width, one.Height,
                     squares[static_cast<std::size_t>(frame)].DC(), 0, 0);
    if (TwoFans(fans)) {
      platform::BitBlt(cache.DC(), two.Pos.X, two.Pos.Y, two.Width, two.Height,
                       squares[static_cast<std::size_t>(frames + (frame + 7) % frames)].DC(), 0, 0);
    }
    platform::BitBlt(host.DC(), 0, 0, area.width, area.height, cache.DC(), 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RenderBytes(fans));
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RenderCallBitBlt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The parts of a rebuild, each alone with the same inputs: the background composition (all a
// resize does before the first render), and the fan drawing and cuts a full pre-render adds.
void BM_RebuildComposition(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  vf::TFanBackground background(0, 0, 0, true);
  const auto orig = vf::LimitCompositionSize(
      vf::CalcCompositionSize(119, 119, area.width, area.height), area.width, area.height);
  for (auto _ : state) background.SetSize(orig.OrigWidth, orig.OrigHeight, area.width, area.height);
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RebuildComposition)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_RebuildFanDrawing(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  const vf::TFanFrames frames(0, true);
  const auto orig = vf::CalcCompositionSize(119, 119, area.width, area.height);
  const auto rects = vf::CalcFanRects(orig.OrigWidth, orig.OrigHeight, {}, area.width, area.height);
  platform::Surface work;
  work.SetSize(area.width, area.height);
  for (auto _ : state) {
    for (std::int32_t i = 0; i < frames.FramesCount(); ++i) {
      frames.GetFrame(i).DrawTo(work.DC(), rects.R1, false);
      if (!vf::IsAbsent(rects.R2)) frames.GetFrame(i).DrawTo(work.DC(), rects.R2, false);
    }
  }
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RebuildFanDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame drawn from the skin's layers onto a square of the given side, as a render call draws a
// frame shown for the first time; the frame index moves on every time, through the loop.
void BM_LayeredFrame(benchmark::State& state) {
  vf::ImagingUser imaging;
  const auto side = static_cast<std::int32_t>(state.range(0));
  const vf::TFanLayers layers(0, 31, vf::TFanLayers::SourceSideFor(side));
  platform::Surface square;
  square.SetSize(side, side);
  std::int32_t frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % 31;
    layers.DrawFrameTo(square.DC(), vf::TPoint{0, 0}, side, frame);
  }
}
BENCHMARK(BM_LayeredFrame)->Arg(320)->Arg(960)->Arg(1920)->Unit(benchmark::kMillisecond);

void BM_RebuildCuts(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  const auto orig = vf::CalcCompositionSize(119, 119, area.width, area.height);
  const auto rects = vf::CalcFanRects(orig.OrigWidth, orig.OrigHeight, {}, area.width, area.height);
  platform::Surface work;
  work.SetSize(area.width, area.height);
  for (auto _ : state) {
    for (int i = 0; i < 31 * 2; ++i) {
      const vf::TGPRect& r = i % 2 == 0 ? rects.R1 : rects.R2;
      platform::Surface cut;
      cut.SetSize(r.Width, r.Height);
      platform::BitBlt(cut.DC(), 0, 0, r.Width, r.Height, work.DC(), r.X, r.Y);
      benchmark::DoNotOptimize(cut.DC());
    }
  }
  state.SetLabel(Label(area));
}
BENCHMARK(BM_RebuildCuts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a scene holds once the first frames show: cache, background, the layers its frames are drawn
// from and kept frames. range(1) 0:
// frames drawn when shown; 1: the same with the frame cache capped at nothing; the full pre-render
// is counted, not run (every frame at both positions besides cache and background).
void BM_SceneBytes(benchmark::State& state) {
  vf::ImagingUser imaging;
  const Area area = kAreas[state.range(0)];
  for (auto _ : state) {
    TFans fans(0, 0, 0, 0, true);
    if (state.range(1) != 0) fans.SetFrameCacheCap(0);
    fans.SetSize(area.width, area.height);
    fans.UpdateFan(0, 7);
    const std::int64_t layers = fans.Layers() ? fans.Layers()->Bytes() : 0;
    const std::int64_t base =
        SurfaceBytes(fans.Cache()) + SurfaceBytes(fans.Background().Bitmap()) + layers;
    const std::int64_t held = base + fans.FrameCacheBytes();
    const std::int64_t full =
        base + std::int64_t{fans.FramesCount()} * (TwoFans(fans) ? 2 : 1) * SquareBytes(fans);
    state.counters["held_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["full_prerender_MiB"] = static_cast<double>(full) / (1024.0 * 1024.0);
  }
  state.SetLabel(Label(area));
}
BENCHMARK(BM_SceneBytes)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"area", "capped"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

constexpr vf::bench::Comparison kComparisons[] = {
    {"resize + render 640 x 480 vs full", "BM_Resize/area:0/drawing:0",
     "BM_Resize/area:0/drawing:1", "<= 0.10"},
    {"resize + render 1920 x 1080 vs full", "BM_Resize/area:1/drawing:0",
     "BM_Resize/area:1/drawing:1", "<= 0.10"},
    {"resize + render 3840 x 2160 vs full", "BM_Resize/area:2/drawing:0",
     "BM_Resize/area:2/drawing:1", "<= 0.10"},
    {"resize + render 1920 x 1080 vs base images", "BM_Resize/area:1/drawing:0",
     "BM_Resize/area:1/drawing:2", "<= 2.00"},
    {"resize + render 3840 x 2160 vs base images", "BM_Resize/area:2/drawing:0",
     "BM_Resize/area:2/drawing:2", "<= 2.00"},
    {"  of which composition 640 x 480", "BM_RebuildComposition/0", "BM_Resize/area:0/drawing:0",
     "-"},
    {"  of which composition 1920 x 1080", "BM_RebuildComposition/1", "BM_Resize/area:1/drawing:0",
     "-"},
    {"  of which composition 3840 x 2160", "BM_RebuildComposition/2", "BM_Resize/area:2/drawing:0",
     "-"},
    {"resize + render 100000 x 1", "BM_Resize/area:3/drawing:0", "-", "-"},
    {"resize + render 1 x 100000", "BM_Resize/area:4/drawing:0", "-", "-"},
    {"live background change 640 x 480 vs full", "BM_LiveBackgroundChange/area:0/drawing:0",
     "BM_LiveBackgroundChange/area:0/drawing:1", "<= 0.10"},
    {"live background change 1920 x 1080 vs full", "BM_LiveBackgroundChange/area:1/drawing:0",
     "BM_LiveBackgroundChange/area:1/drawing:1", "<= 0.10"},
    {"live skin change 1920 x 1080 vs full", "BM_LiveSkinChange/area:1/drawing:0",
     "BM_LiveSkinChange/area:1/drawing:1", "<= 0.10"},
    {"render call 640 x 480 vs memcpy", "BM_RenderCall/0", "BM_RenderCallMemcpy/0", "<= 1.50"},
    {"render call 1920 x 1080 vs memcpy", "BM_RenderCall/1", "BM_RenderCallMemcpy/1", "<= 1.50"},
    {"render call 640 x 480 vs BitBlt", "BM_RenderCall/0", "BM_RenderCallBitBlt/0", "<= 1.50"},
    {"render call 1920 x 1080 vs BitBlt", "BM_RenderCall/1", "BM_RenderCallBitBlt/1", "<= 1.50"},
    {"BitBlt 640 x 480 vs memcpy", "BM_RenderCallBitBlt/0", "BM_RenderCallMemcpy/0", "-"},
    {"BitBlt 1920 x 1080 vs memcpy", "BM_RenderCallBitBlt/1", "BM_RenderCallMemcpy/1", "-"},
    {"full pre-render 640 x 480: fan drawing", "BM_RebuildFanDrawing/0",
     "BM_Resize/area:0/drawing:1", "-"},
    {"full pre-render 640 x 480: cuts", "BM_RebuildCuts/0", "BM_Resize/area:0/drawing:1", "-"},
    {"full pre-render 1920 x 1080: fan drawing", "BM_RebuildFanDrawing/1",
     "BM_Resize/area:1/drawing:1", "-"},
    {"full pre-render 1920 x 1080: cuts", "BM_RebuildCuts/1", "BM_Resize/area:1/drawing:1", "-"},
};

}  // namespace

int main(int argc, char** argv) {
  return vf::bench::RunAndPrintRatios(argc, argv, [](const std::map<std::string, double>& seconds) {
    vf::bench::PrintComparisons(kComparisons, seconds);
  });
}
