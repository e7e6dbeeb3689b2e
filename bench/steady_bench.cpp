// The steady state a player spends its days in: the CPU time of one visualised second (thirty
// frames of the built-in track rendered by the real module through its export from records made
// beforehand, the clock pumped between them, as the substitute host's drive loop does, without
// presenting), against the floor of copying the bytes each render must move; and apart from it, the
// first turn after a resize, when the frames are drawn as they are first shown. Every second is
// paced at the player's rate in real time, so the module's clock turns the fans as the levels drive
// them and the renders show frames kept from earlier turns, not one frame thirty times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "players/fanhost/audio.h"
#include "players/audio/visual_record.h"
#include "players/fanhost/module_host.h"
#include "platform/message_pump.h"
#include "platform/pixel_buffer.h"
#include "platform/surface.h"
#include "ratio_reporter.h"
#include "render_copies.h"
#include "engine/renderer/fans.h"
#include "engine/renderer/imaging_lifetime.h"

namespace {

constexpr int kFramesPerSecond = 30;
constexpr auto kFramePeriod = std::chrono::microseconds(1000000 / kFramesPerSecond);

// Runs frames at the player's rate in real time, each handed to `each`; waiting costs no CPU time.
// Successive calls keep one schedule, so the seconds of a benchmark follow each other as a
// player's do; a schedule left behind by more than a frame starts again.
class Pacer {
 public:
  template <typename Each>
  void Frames(int count, Each each) {
    const auto now = std::chrono::steady_clock::now();
    if (FDue + kFramePeriod < now) FDue = now;
    for (int frame = 0; frame < count; ++frame) {
      std::this_thread::sleep_until(FDue);
      FDue += kFramePeriod;
      each();
    }
  }

 private:
  std::chrono::steady_clock::time_point FDue;
};

struct Area {
  int width, height;
};
constexpr Area kAreas[] = {{640, 480}, {1920, 1080}};

// The module loaded and initialised at an area, fed frames of the built-in track as the
// substitute host's drive loop feeds them.
struct DrivenModule {
  explicit DrivenModule(const Area& area) {
    // The track's records are made before anything is timed: analysing the audio is the host's
    // work, not the module's, and would blur the comparison with copying frames.
    const fanhost::StereoAudio track = fanhost::SynthesiseDefaultTrack(16.0);
    const std::size_t samplesPerFrame = track.sampleRate / kFramesPerSecond;
    for (std::size_t position = 0;
         position + samplesPerFrame + vf::audio::kAnalysisFrames <= track.Frames();
         position += samplesPerFrame) {
      vf::audio::AnalyseFrame(track, position, samplesPerFrame, records.emplace_back());
    }
    loaded = module.Load(fanhost::ModulePathBesideExecutable("VindeluxFan"));
    if (!loaded) return;
    plugin = module.QueryVisual();
    self = plugin.Get();
    (*plugin).Initialize(self);
    surface.SetSize(area.width, area.height);
    (*plugin).DisplayResize(self, area.width, area.height);
  }
  ~DrivenModule() {
    if (loaded) (*plugin).Deinitialize(self);
  }
  DrivenModule(const DrivenModule&) = delete;
  DrivenModule& operator=(const DrivenModule&) = delete;

  // The next record of the track rendered.
  void Render() {
    (*plugin).DisplayRender(self, surface.DC(), &records[next]);
    next = (next + 1) % records.size();
  }

  // One frame: the next record rendered, then the clock's ticks.
  void Frame() {
    Render();
    platform::PumpMessages();
  }

  // Frames at the player's rate, in real time: the fans turn with the module's 30 ms clock, so
  // only then do they show (and draw) the frames they would show in a player. Each frame is
  // handed to `each`, which runs it.
  template <typename Each>
  void PacedFrames(int count, Each each) {
    pacer.Frames(count, each);
  }

  // Four seconds of play: the built-in track has shown every frame of both fans by then.
  void WarmUp() {
    PacedFrames(4 * kFramesPerSecond, [this] { Frame(); });
  }

  fanhost::ModuleHost module;
  std::vector<aimp::TAIMPVisualData> records;
  std::size_t next = 0;
  bool loaded = false;
  fanhost::PluginRef plugin;
  aimp::IVisualPlugin* self = nullptr;
  platform::Surface surface;
  Pacer pacer;
};

bool SamePixels(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  }
  return true;
}

// How many renders of one more visualised second show a picture other than the render before:
// thirty when every render copies a frame it did not copy the time before. Untimed: reading
// the host's area back is no part of a player's second.
int NewPictures(DrivenModule& driven) {
  const int width = driven.surface.Width(), height = driven.surface.Height();
  platform::PixelBuffer previous = platform::ReadPixels(driven.surface.DC(), 0, 0, width, height);
  int changed = 0;
  driven.PacedFrames(kFramesPerSecond, [&] {
    driven.Frame();
    platform::PixelBuffer shown = platform::ReadPixels(driven.surface.DC(), 0, 0, width, height);
    if (!SamePixels(shown, previous)) ++changed;
    previous = std::move(shown);
  });
  return changed;
}

std::string Label(const Area& area) {
  return std::to_string(area.width) + " x " + std::to_string(area.height);
}

// What a paced second of the warm state measures.
std::string TurningLabel(const Area& area, const char* what) {
  return Label(area) + ", " + what + " of 30 paced frames, fans turning";
}

// Runs `prepare` and then, once per iteration, `second` on the module driven at the benchmark's
// area, then `finish` (untimed). False when the module did not load.
template <typename Prepare, typename Second, typename Finish>
bool RunDriven(benchmark::State& state, Prepare prepare, Second second, Finish finish) {
  const Area area = kAreas[state.range(0)];
  DrivenModule driven(area);
  if (!driven.loaded) {
    state.SkipWithError(driven.module.LastError().c_str());
    return false;
  }
  prepare(driven);
  for (auto _ : state) second(driven);
  state.SetLabel(Label(area));
  finish(driven);
  return true;
}
template <typename Prepare, typename Second>
bool RunDriven(benchmark::State& state, Prepare prepare, Second second) {
  return RunDriven(state, prepare, second, [](DrivenModule&) {});
}

// The warm steady state: every frame the fans show has been drawn before (four seconds of play
// run first, untimed), so a render call only copies: the squares of the fans that turned into
// the area's picture, and that picture into the host's area. The new_pictures counter shows that
// the fans turn from render to render.
void BM_VisualisedSecond(benchmark::State& state) {
  RunDriven(
      state, [](DrivenModule& driven) { driven.WarmUp(); },
      [](DrivenModule& driven) { driven.PacedFrames(kFramesPerSecond, [&] { driven.Frame(); }); },
      [&state](DrivenModule& driven) {
        state.SetLabel(TurningLabel(kAreas[state.range(0)], "render and pump"));
        state.counters["new_pictures"] = NewPictures(driven);
      });
}
BENCHMARK(BM_VisualisedSecond)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The two halves of the warm second apart: the render calls alone (the pump that turns the fans
// between them untimed), and the host's pump alone (the module initialised and showing, its
// clock's ticks delivered, nothing rendered), so a fixed cost can be told to be the module's or
// the host's.
void BM_WarmRenderCalls(benchmark::State& state) {
  RunDriven(
      state, [](DrivenModule& driven) { driven.WarmUp(); },
      [&state](DrivenModule& driven) {
        driven.PacedFrames(kFramesPerSecond, [&] {
          driven.Render();
          state.PauseTiming();
          platform::PumpMessages();
          state.ResumeTiming();
        });
      },
      [&state](DrivenModule&) {
        state.SetLabel(TurningLabel(kAreas[state.range(0)], "render calls"));
      });
}
BENCHMARK(BM_WarmRenderCalls)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_HostPump(benchmark::State& state) {
  RunDriven(
      state,
      [](DrivenModule& driven) {
        for (int frame = 0; frame < 2 * kFramesPerSecond; ++frame) driven.Frame();
      },
      [](DrivenModule& driven) {
        driven.PacedFrames(kFramesPerSecond, [] { platform::PumpMessages(); });
      });
}
BENCHMARK(BM_HostPump)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first turn after a resize: the host resizes by a pixel, as a dragged border does, which
// makes every frame stale, then one visualised second follows, in real time, in which each frame
// is drawn the first time it is shown. Reports the longest single render call of the turn (wall
// time, the mean over the iterations of each turn's longest).
void BM_FirstTurn(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  bool nudged = false;
  double longestSum = 0.0;
  std::int64_t turns = 0;
  const bool ran = RunDriven(
      state, [](DrivenModule&) {},
      [&](DrivenModule& driven) {
        nudged = !nudged;
        (*driven.plugin).DisplayResize(driven.self, area.width - (nudged ? 1 : 0), area.height);
        double longest = 0.0;
        driven.PacedFrames(kFramesPerSecond, [&] {
          const auto start = std::chrono::steady_clock::now();
          driven.Frame();
          longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
        });
        longestSum += longest;
        ++turns;
      });
  if (ran)
    state.counters["longest_render_ms"] = turns > 0 ? longestSum / static_cast<double>(turns) : 0.0;
}
BENCHMARK(BM_FirstTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The bytes each render call of the second must move (every fan's square into the scene's
// picture, that picture into the host's area) copied with memcpy, paced as the second it is the
// floor of: the least its thirty renders can cost. The sizes are the module's at this area with
// its default settings.
void BM_VisualisedSecondCopyFloor(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  vf::ImagingUser imaging;
  const vf::TFans fans(0, 0, area.width, area.height, true);
  vf::bench::RenderCopies copies(fans);
  Pacer pacer;
  for (auto _ : state) pacer.Frames(kFramesPerSecond, [&] { copies.Copy(); });
  state.SetLabel(Label(area) + ", 30 paced copies of a render call's " +
                 std::to_string(copies.Bytes()) + " bytes");
}
BENCHMARK(BM_VisualisedSecondCopyFloor)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

constexpr vf::bench::Comparison kComparisons[] = {
    {"warm visualised second 640 x 480 vs copies", "BM_VisualisedSecond/0/process_time",
     "BM_VisualisedSecondCopyFloor/0/process_time", "<= 1.50"},
    {"warm visualised second 1920 x 1080 vs copies", "BM_VisualisedSecond/1/process_time",
     "BM_VisualisedSecondCopyFloor/1/process_time", "<= 1.50"},
    {"warm render calls alone 640 x 480 vs copies", "BM_WarmRenderCalls/0/process_time",
     "BM_VisualisedSecondCopyFloor/0/process_time", "<= 1.50"},
    {"warm render calls alone 1920 x 1080 vs copies", "BM_WarmRenderCalls/1/process_time",
     "BM_VisualisedSecondCopyFloor/1/process_time", "<= 1.50"},
    {"host's pump alone 640 x 480 vs copies", "BM_HostPump/0/process_time",
     "BM_VisualisedSecondCopyFloor/0/process_time", "-"},
    {"first turn 640 x 480 vs copies", "BM_FirstTurn/0/process_time",
     "BM_VisualisedSecondCopyFloor/0/process_time", "-"},
    {"first turn 1920 x 1080 vs copies", "BM_FirstTurn/1/process_time",
     "BM_VisualisedSecondCopyFloor/1/process_time", "-"},
};

}  // namespace

int main(int argc, char** argv) {
  return vf::bench::RunAndPrintRatios(
      argc, argv,
      [](const std::map<std::string, double>& seconds) {
        vf::bench::PrintComparisons(kComparisons, seconds);
      },
      vf::bench::TimeBase::Cpu);
}
