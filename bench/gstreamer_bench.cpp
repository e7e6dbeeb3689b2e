// A warm frame of the GStreamer element against one memcpy of the frame: the element loaded from
// its plug-in file, fed a frame's worth of turning music at a time in GStreamer's test harness
// (no threads: each push renders here), its frame pulled and released.
#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFps = 30;
constexpr int kFrameSamples = kRate / kFps;

struct Area {
  int width, height;
};
constexpr Area kAreas[] = {{1920, 1080}, {3840, 2160}};

// A frame's audio: a tone whose loudness swells, so the fans keep turning.
GstBuffer* FrameAudio(std::size_t frame) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, kFrameSamples * 2 * sizeof(float), nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  auto* samples = reinterpret_cast<float*>(map.data);
  for (int i = 0; i < kFrameSamples; ++i) {
    const double t =
        static_cast<double>(frame * kFrameSamples + static_cast<std::size_t>(i)) / kRate;
    const double swell = 0.6 + 0.4 * std::sin(t);
    samples[2 * i] = static_cast<float>(swell * std::sin(2 * 3.14159265 * 220 * t));
    samples[2 * i + 1] = samples[2 * i] * 0.5f;
  }
  gst_buffer_unmap(buffer, &map);
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(frame * kFrameSamples, GST_SECOND, kRate);
  GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(kFrameSamples, GST_SECOND, kRate);
  return buffer;
}

void BM_ElementFrame(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  GstHarness* harness = gst_harness_new("vindeluxfan");
  gst_harness_set_src_caps_str(harness,
                               "audio/x-raw,format=F32LE,layout=interleaved,rate=44100,channels=2");
  const std::string video = "video/x-raw,format=BGRx,width=" + std::to_string(area.width) +
                            ",height=" + std::to_string(area.height) + ",framerate=30/1";
  gst_harness_set_sink_caps_str(harness, video.c_str());
  std::size_t frame = 0;
  // Warm: the scene built, every frame of both fans drawn once and kept, the buffer pool filled.
  for (; frame < 600; ++frame) {
    gst_harness_push(harness, FrameAudio(frame));
    while (GstBuffer* out = gst_harness_try_pull(harness)) gst_buffer_unref(out);
  }
  for (auto _ : state) {
    state.PauseTiming();
    GstBuffer* next = FrameAudio(frame++);
    state.ResumeTiming();
    gst_harness_push(harness, next);
    while (GstBuffer* out = gst_harness_try_pull(harness)) gst_buffer_unref(out);
  }
  gst_harness_teardown(harness);
  state.SetLabel(std::to_string(area.width) + "x" + std::to_string(area.height));
}
BENCHMARK(BM_ElementFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The reference: one copy of a frame's bytes between two buffers of the frame's size.
void BM_ElementFrameMemcpy(benchmark::State& state) {
  const Area area = kAreas[state.range(0)];
  const std::size_t bytes = static_cast<std::size_t>(area.width) * area.height * 4;
  std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(area.width) + "x" + std::to_string(area.height));
}
BENCHMARK(BM_ElementFrameMemcpy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

void PrintRatios(const std::map<std::string, double>& seconds) {
  const vf::bench::Comparison comparisons[] = {
      {"warm frame, 1920 x 1080", "BM_ElementFrame/0", "BM_ElementFrameMemcpy/0", "<= 2"},
      {"warm frame, 3840 x 2160", "BM_ElementFrame/1", "BM_ElementFrameMemcpy/1", "<= 2"},
  };
  vf::bench::PrintComparisons(comparisons, seconds);
}

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  GError* error = nullptr;
  GstPlugin* plugin = gst_plugin_load_file(VF_GST_PLUGIN_FILE, &error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "gstreamer_bench: %s\n", error != nullptr ? error->message : "no plug-in");
    return 1;
  }
  const int status = vf::bench::RunAndPrintRatios(argc, argv, PrintRatios);
  gst_object_unref(plugin);
  return status;
}
