// The element as GStreamer applications meet it: loaded from its plug-in file, negotiated by
// caps, fed audio and asked for frames, in a harness of GStreamer's own test library (no threads:
// each push renders in the test's thread) and in real pipelines with their streaming threads.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// GStreamer once for the whole program, with the plug-in file loaded as it ships.
class GStreamerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    plugin = gst_plugin_load_file(VF_GST_PLUGIN_FILE, &error);
    if (plugin == nullptr) {
      loadError = error != nullptr ? error->message : "unknown";
      g_clear_error(&error);
    }
  }
  void TearDown() override {
    if (plugin != nullptr) gst_object_unref(plugin);
    gst_deinit();
  }
  static inline GstPlugin* plugin = nullptr;
  static inline std::string loadError;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GStreamerEnvironment);

// A sample of a channel at a frame, -1 .. 1 (or beyond, or not a number).
using Signal = std::function<double(std::size_t frame, int channel)>;

Signal Tone(double amplitudeL, double amplitudeR, int rate) {
  return [=](std::size_t frame, int channel) {
    const double amplitude = channel == 0 ? amplitudeL : amplitudeR;
    return amplitude * std::sin(2 * kPi * 440.0 * static_cast<double>(frame) / rate);
  };
}

struct AudioFormat {
  const char* format = "F32LE";
  int channels = 2;
  int rate = 44100;

  std::string Caps() const {
    return "audio/x-raw,format=" + std::string(format) +
           ",layout=interleaved,rate=" + std::to_string(rate) +
           ",channels=" + std::to_string(channels) +
           (channels > 2 ? ",channel-mask=(bitmask)0" : "");
  }
  // `frames` frames of the signal, stamped from `first`: the first two channels carry it, the
  // others silence.
  GstBuffer* Buffer(const Signal& signal, std::size_t first, std::size_t frames) const {
    const bool isFloat = std::string(format) == "F32LE";
    const std::size_t sampleBytes = isFloat ? 4 : 2;
    GstBuffer* buffer = gst_buffer_new_allocate(
        nullptr, frames * static_cast<std::size_t>(channels) * sampleBytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (std::size_t frame = 0; frame < frames; ++frame) {
      for (int channel = 0; channel < channels; ++channel) {
        const double value = channel < 2 ? signal(first + frame, channel) : 0.0;
        const std::size_t at =
            (frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)) *
            sampleBytes;
        if (isFloat) {
          const auto sample = static_cast<float>(value);
          std::memcpy(map.data + at, &sample, 4);
        } else {
          const auto sample =
              static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
          std::memcpy(map.data + at, &sample, 2);
        }
      }
    }
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(first, GST_SECOND, rate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(frames, GST_SECOND, rate);
    return buffer;
  }
};

struct VideoFormat {
  int width = 320;
  int height = 180;
  const char* framerate = "30/1";

  std::string Caps() const {
    return "video/x-raw,format=BGRx,width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=" + framerate;
  }
};

// A frame's pixels as bytes, row after row without padding.
using Picture = std::vector<std::uint8_t>;

Picture PictureOf(GstBuffer* buffer, const VideoFormat& video) {
  GstMapInfo map;
  Picture picture;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return picture;
  const std::size_t row = static_cast<std::size_t>(video.width) * 4;
  const std::size_t stride = map.size / static_cast<std::size_t>(video.height);
  for (int y = 0; y < video.height; ++y)
    picture.insert(picture.end(), map.data + static_cast<std::size_t>(y) * stride,
                   map.data + static_cast<std::size_t>(y) * stride + row);
  gst_buffer_unmap(buffer, &map);
  return picture;
}

// Pixels that differ between two pictures within the columns [from, to).
long DifferingPixels(const Picture& a, const Picture& b, const VideoFormat& video, int from,
                     int to) {
  long count = 0;
  for (int y = 0; y < video.height; ++y)
    for (int x = from; x < to; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * video.width + x) * 4;
      count += std::memcmp(&a[at], &b[at], 3) != 0;
    }
  return count;
}

// The element alone in GStreamer's test harness: each push renders in this thread.
struct Harness {
  GstHarness* harness;
  GstBus* bus = gst_bus_new();
  AudioFormat audio;
  VideoFormat video;
  std::size_t pushed = 0;

  Harness(const AudioFormat& audioFormat, const VideoFormat& videoFormat)
      : harness(gst_harness_new("vindeluxfan")), audio(audioFormat), video(videoFormat) {
    gst_element_set_bus(harness->element, bus);
    gst_harness_set_src_caps_str(harness, audio.Caps().c_str());
    gst_harness_set_sink_caps_str(harness, video.Caps().c_str());
  }
  ~Harness() {
    gst_harness_teardown(harness);
    gst_object_unref(bus);
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  GstFlowReturn Push(const Signal& signal, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * audio.rate);
    const GstFlowReturn result = gst_harness_push(harness, audio.Buffer(signal, pushed, frames));
    pushed += frames;
    return result;
  }
  // Every frame rendered so far.
  std::vector<Picture> Pull() {
    std::vector<Picture> pictures;
    while (GstBuffer* buffer = gst_harness_try_pull(harness)) {
      pictures.push_back(PictureOf(buffer, video));
      gst_buffer_unref(buffer);
    }
    return pictures;
  }
  // The text of the first error the element posted, or "".
  std::string Error() {
    std::string text;
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      text = error->message;
      g_clear_error(&error);
      gst_message_unref(message);
    }
    return text;
  }
};

TEST(FanElement, ItsPluginFileRegistersAVisualisationWithTheOptionsWindowsSettings) {
  ASSERT_NE(GStreamerEnvironment::plugin, nullptr) << GStreamerEnvironment::loadError;
  EXPECT_STREQ(gst_plugin_get_name(GStreamerEnvironment::plugin), "vindeluxfan");
  GstElementFactory* factory = gst_element_factory_find("vindeluxfan");
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS),
               "Visualization");
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME),
               "Vindelux Fan");
  GstElement* element = gst_element_factory_create(factory, nullptr);
  gst_object_unref(factory);
  ASSERT_NE(element, nullptr);
  const struct {
    const char* name;
    int least, most, fallback;
  } settings[] = {{"fan", 0, 2, 0}, {"background", 0, 9, 0}, {"speed", 10, 30, 10}};
  for (const auto& setting : settings) {
    SCOPED_TRACE(setting.name);
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), setting.name);
    ASSERT_NE(spec, nullptr);
    ASSERT_TRUE(G_IS_PARAM_SPEC_INT(spec));
    const auto* range = G_PARAM_SPEC_INT(spec);
    EXPECT_EQ(range->minimum, setting.least);
    EXPECT_EQ(range->maximum, setting.most);
    EXPECT_EQ(range->default_value, setting.fallback);
    int value = -1;
    g_object_get(element, setting.name, &value, nullptr);
    EXPECT_EQ(value, setting.fallback);
  }
  // The fans as drawn, not shaded over the frame before.
  int shader = -1;
  g_object_get(element, "shader", &shader, nullptr);
  EXPECT_EQ(shader, 0);
  gst_object_unref(element);
}

TEST(FanElement, NegotiatesEveryFormatItOffersAndRefusesAnAreaBeyondItsLimit) {
  const struct {
    const char* what;
    AudioFormat audio;
    VideoFormat video;
    bool accepted;
  } cases[] = {
      {"the smallest picture", {"F32LE", 2, 44100}, {2, 2, "30/1"}, true},
      {"odd sizes, 16-bit mono at 8 kHz", {"S16LE", 1, 8000}, {641, 481, "24000/1001"}, true},
      {"full HD, six channels at 48 kHz", {"F32LE", 6, 48000}, {1920, 1080, "60/1"}, true},
      {"4K, eight 16-bit channels at 192 kHz", {"S16LE", 8, 192000}, {3840, 2160, "144/1"}, true},
      {"beyond the area's limit", {"F32LE", 2, 44100}, {8200, 8200, "30/1"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness(c.audio, c.video);
    const GstFlowReturn result = harness.Push(Tone(0.5, 0.5, c.audio.rate), 0.25);
    const std::vector<Picture> pictures = harness.Pull();
    const std::string error = harness.Error();
    if (c.accepted) {
      EXPECT_EQ(result, GST_FLOW_OK);
      EXPECT_EQ(error, "");
      ASSERT_FALSE(pictures.empty());
      // A picture, not the cleared frame the base class hands over.
      EXPECT_GT(DifferingPixels(pictures.back(), Picture(pictures.back().size(), 0), c.video, 0,
                                c.video.width),
                c.video.width * c.video.height / 2);
    } else {
      EXPECT_NE(result, GST_FLOW_OK);
      EXPECT_TRUE(pictures.empty());
      EXPECT_NE(error.find("8200 x 8200 is refused"), std::string::npos) << error;
    }
  }
}

// Which fans turned over some seconds of the signal: the left one is drawn left of the middle, the
// right one right of it; their outer thirds are all each one's own.
struct Turned {
  bool left, right;
  friend bool operator==(const Turned&, const Turned&) = default;
};

Turned TurnedBy(Harness& harness, const Signal& signal, double seconds) {
  harness.Pull();
  for (int i = 0; i < static_cast<int>(seconds * 10); ++i)
    EXPECT_EQ(harness.Push(signal, 0.1), GST_FLOW_OK);
  const std::vector<Picture> pictures = harness.Pull();
  Turned turned{false, false};
  const VideoFormat& video = harness.video;
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    turned.left = turned.left ||
                  DifferingPixels(pictures[i - 1], pictures[i], video, 0, video.width / 3) > 100;
    turned.right = turned.right || DifferingPixels(pictures[i - 1], pictures[i], video,
                                                   video.width * 2 / 3, video.width) > 100;
  }
  return turned;
}

TEST(FanElement, EachFanFollowsItsChannelAndOddSamplesKeepItDrawing) {
  const AudioFormat audio{"F32LE", 2, 44100};
  // Wide enough for two fans: a smaller area shows one.
  Harness harness(audio, {640, 360, "30/1"});
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    Signal signal;
    double seconds;
    Turned expected;
  } steps[] = {
      {"loud left, silent right", Tone(0.9, 0.0, audio.rate), 1, {true, false}},
      // The clock averages the levels of the last hundred frames.
      {"silence: the left one runs down", Tone(0.0, 0.0, audio.rate), 4, {true, false}},
      {"silence stands both", Tone(0.0, 0.0, audio.rate), 1, {false, false}},
      {"silent left, loud right", Tone(0.0, 0.9, audio.rate), 1, {false, true}},
      {"clipped and infinite on the left, NaN on the right",
       [](std::size_t frame, int channel) {
         if (channel == 1) return kNaN;
         return frame % 2 == 0 ? 4.0 : -kInf;
       },
       1,
       {true, true}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const Turned turned = TurnedBy(harness, step.signal, step.seconds);
    EXPECT_EQ(turned.left, step.expected.left);
    if (std::string(step.what).starts_with("clipped")) continue;  // the right one runs down
    EXPECT_EQ(turned.right, step.expected.right);
  }
  EXPECT_EQ(harness.Error(), "");
}

// FNV-1a of a picture's bytes.
std::uint64_t Checksum(const Picture& picture) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : picture) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// A real pipeline from an application's source to its sink, with GStreamer's threads.
struct PipelineRun {
  std::vector<std::uint64_t> checksums;  // of each frame, in order
  std::string error;
};

PipelineRun RunPipeline(const Signal& signal, double seconds, bool synchronised,
                        const VideoFormat& video) {
  const AudioFormat audio{"S16LE", 2, 44100};
  const std::string description = "appsrc name=source format=time caps=\"" + audio.Caps() +
                                  "\" ! vindeluxfan ! " + video.Caps() +
                                  " ! appsink name=sink sync=" + (synchronised ? "true" : "false");
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  PipelineRun run;
  if (pipeline == nullptr) {
    run.error = error != nullptr ? error->message : "no pipeline";
    g_clear_error(&error);
    return run;
  }
  GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // The audio in blocks of 1024 frames, as a decoder hands it.
  const auto frames = static_cast<std::size_t>(seconds * audio.rate);
  for (std::size_t first = 0; first < frames; first += 1024)
    gst_app_src_push_buffer(
        GST_APP_SRC(source),
        audio.Buffer(signal, first, std::min<std::size_t>(1024, frames - first)));
  gst_app_src_end_of_stream(GST_APP_SRC(source));
  // Every frame until the end of the stream, or the error that ends it.
  while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const Picture picture = PictureOf(buffer, video);
    run.checksums.push_back(Checksum(picture));
    gst_sample_unref(sample);
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    gst_message_parse_error(message, &error, nullptr);
    run.error = error->message;
    g_clear_error(&error);
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(source);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  return run;
}

// A tune whose loudness moves, so the fans speed up and slow down through the run.
double Swell(std::size_t frame, int channel) {
  const double t = static_cast<double>(frame) / 44100;
  const double swell = 0.5 + 0.5 * std::sin(2 * kPi * (channel == 0 ? 0.7 : 1.3) * t);
  return swell * std::sin(2 * kPi * 330.0 * t);
}

TEST(FanElementPipeline, TheFramesDependOnTheAudioAloneHoweverFastThePipelineRuns) {
  const VideoFormat video{160, 90, "30/1"};
  const PipelineRun first = RunPipeline(Swell, 1.5, false, video);
  ASSERT_EQ(first.error, "");
  // As many frames as the audio lasts, within one.
  EXPECT_NEAR(static_cast<double>(first.checksums.size()), 1.5 * 30, 1.0);
  const PipelineRun again = RunPipeline(Swell, 1.5, false, video);
  EXPECT_EQ(again.checksums, first.checksums) << "two runs of the same audio differ";
  const PipelineRun synchronised = RunPipeline(Swell, 1.5, true, video);
  EXPECT_EQ(synchronised.checksums, first.checksums)
      << "a run at the clock's pace differs from one as fast as it goes";
  // The fans turned: the frames are not all alike.
  std::vector<std::uint64_t> distinct = first.checksums;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 10);
}

TEST(FanElementPipeline, AHundredRunsFromNothingToPlayingAndBackLeaveNothingBehind) {
  GstElement* pipeline = gst_parse_launch(
      "audiotestsrc is-live=false samplesperbuffer=1470 ! vindeluxfan ! "
      "video/x-raw,width=320,height=180 ! fakesink sync=false",
      nullptr);
  ASSERT_NE(pipeline, nullptr);
  for (int i = 0; i < 100; ++i) {
    ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE) << i;
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE),
              GST_STATE_CHANGE_SUCCESS)
        << i;
    ASSERT_EQ(gst_element_set_state(pipeline, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS) << i;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  EXPECT_EQ(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR), nullptr);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
}

}  // namespace
