// The steady state a player spends its days in: the CPU time of one visualised second (thirty
// frames of the built-in track rendered by the real module through its export from records made
// beforehand, the clock pumped between them, as the substitute host's drive loop does, without
// presenting), against the floor of copying each shown frame once; and apart from it, the first
// turn after a resize, when the frames are drawn as they are first shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fanhost/audio.h"
#include "fanhost/audio_analysis.h"
#include "fanhost/module_host.h"
#include "platform/message_pump.h"
#include "platform/surface.h"
#include "ratio_reporter.h"

namespace {

constexpr int kFramesPerSecond = 30;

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
         position + samplesPerFrame + fanhost::kAnalysisFrames <= track.Frames();
         position += samplesPerFrame) {
      fanhost::AnalyseFrame(track, position, samplesPerFrame, records.emplace_back());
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

  // Frames at the player's rate, in real time: the fans turn with the module's clock, so only
  // then do they show (and draw) the frames they would show in a player. Waiting costs no CPU
  // time. Each frame is handed to `each`, which runs it.
  template <typename Each>
  void PacedFrames(int count, Each each) {
    auto due = std::chrono::steady_clock::now();
    for (int frame = 0; frame < count; ++frame) {
      std::this_thread::sleep_until(due);
      due += std::chrono::microseconds(1000000 / kFramesPerSecond);
      each();
    }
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
};

std::string Label(const Area& area) {
  return std::to_string(area.width) + " x " + std::to_string(area.height);
}

// Runs `prepare` and then, once per iteration, `second` on the module driven at the benchmark's
// area. False when the module did not load.
template <typename Prepare, typename Second>
bool RunDriven(benchmark::State& state, Prepare prepare, Second second) {
  const Area area = kAreas[state.range(0)];
  DrivenModule driven(area);
  if (!driven.loaded) {
    state.SkipWithError(driven.module.LastError().c_str());
    return false;
  }
  prepare(driven);
  for (auto _ : state) second(driven);
  state.SetLabel(Label(area));
  return true;
}

// The warm steady state: every frame the fans show has been drawn before (four seconds of play
// run first, untimed), so a render call only copies.
void BM_VisualisedSecond(benchmark::State& state) {
  RunDriven(
      state, [](DrivenModule& driven) { driven.WarmUp(); },
      [](DrivenModule& driven) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame) driven.Frame();
      });
}
BENCHMARK(BM_VisualisedSecond)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The two halves of the warm second apart: the render calls alone, and the host's pump alone (the
// module initialised and showing, its clock's ticks delivered, nothing rendered), so a fixed cost
// can be told to be the module's or the host's.
void BM_WarmRenderCalls(benchmark::State& state) {
  RunDriven(
      state, [](DrivenModule& driven) { driven.WarmUp(); },
      [](DrivenModule& driven) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame) driven.Render();
        platform::PumpMessages();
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
      [](DrivenModule&) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame) platform::PumpMessages();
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

// Each shown frame copied once into the host's area: the least a second of frames can cost.
void BM_VisualisedSecondCopyFloor(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  const auto bytes =
      static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4;
  std::vector<char> frames(bytes * 2, 1), host(bytes);
  for (auto _ : state) {
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      std::memcpy(host.data(), frames.data() + bytes * static_cast<std::size_t>(frame % 2), bytes);
      benchmark::ClobberMemory();
    }
  }
  state.SetLabel(Label(area));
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
