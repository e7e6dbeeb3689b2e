#include "players/gstreamer/fan_element.h"

#include <gst/audio/audio.h>
#include <gst/base/gstadapter.h>
#include <gst/pbutils/gstaudiovisualizer.h>
#include <gst/video/video.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "engine/fan_engine.h"
#include "engine/parametrs.h"
#include "engine/renderer/fan_layout.h"
#include "players/audio/levels.h"
#include "players/gstreamer/frame_slicer.h"
#include "players/gstreamer/stream_clock.h"

namespace vf::gst {

namespace {

GST_DEBUG_CATEGORY_STATIC(fan_debug);
#define GST_CAT_DEFAULT fan_debug

// What the element keeps beside the base class's record.
struct ElementState {
  // The properties: set from any thread, taken by the streaming thread at its next frame.
  std::mutex lock;
  TParametrs parametrs = kDefaultParametrs;
  bool parametrsChanged = false;

  // The streaming thread's.
  std::unique_ptr<TFanEngine> engine;
  TStreamClock clock;
  // The audio since the last frame's block, cut into frames by the slicer.
  GstAdapter* audio = gst_adapter_new();
  TFrameSlicer slicer;

  // The base class's pad functions that ours go on to; the pads are the element's.
  GstPad* source = nullptr;
  GstPadChainFunction baseChain = nullptr;
  GstPadEventFunction baseSinkEvent = nullptr;
  GstPadEventFunction baseSourceEvent = nullptr;
  // The pool of the frames, as the base class agreed it at the last negotiation.
  GstBufferPool* pool = nullptr;

  ElementState() = default;
  ElementState(const ElementState&) = delete;
  ElementState& operator=(const ElementState&) = delete;
  ~ElementState() {
    g_object_unref(audio);
    KeepPool(nullptr);
  }

  // The pool of another negotiation, or none once streaming stops; the pool comes with a reference
  // of its own.
  void KeepPool(GstBufferPool* agreed) {
    if (pool != nullptr) gst_object_unref(pool);
    pool = agreed;
  }
  // The audio kept is dropped: the next block starts a run at its own time.
  void ForgetAudio() {
    gst_adapter_clear(audio);
    slicer.Restart();
  }
};

struct FanElement {
  GstAudioVisualizer parent;
  ElementState* state;
};

struct FanElementClass {
  GstAudioVisualizerClass parent;
};

GstAudioVisualizerClass* parentClass = nullptr;

FanElement* Self(gpointer object) { return static_cast<FanElement*>(object); }

// The audio the engine reads: 16-bit or float samples, interleaved, up to eight channels.
GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) { " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(
        F32) " }, layout = (string) interleaved, rate = (int) [ 8000, 192000 ], channels = (int) "
             "[ 1, 8 ]"));

// The engine's own pixels: blue, green, red and a byte unused, so a frame is one copy.
GstStaticPadTemplate sourceTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("video/x-raw, format = (string) BGRx, width = (int) [ "
                                            "1, MAX ], height = (int) [ 1, MAX ], framerate = "
                                            "(fraction) [ 1/1, MAX ]"));

// Property ids are 1 + the parameter's place in the kept table.
constexpr guint PropertyId(std::size_t place) { return static_cast<guint>(place + 1); }
// The kept parameter a property id names; nothing, with GObject's warning, for another id.
const TParametrKey* KeyOf(GObject* object, guint id, GParamSpec* spec) {
  if (id == 0 || id > std::size(kParametrKeys)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return nullptr;
  }
  return &kParametrKeys[id - 1];
}

std::string PropertyName(const TParametrKey& key) {
  std::string name;
  for (const char16_t c : key.Name) name += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
  return name;
}

const char* PropertyBlurb(const TParametrKey& key) {
  if (key.Field == &TParametrs::Fan) return "The fan skin";
  if (key.Field == &TParametrs::Background) return "The background behind the fans";
  return "How fast the fans turn for the same loudness";
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  const TParametrKey* key = KeyOf(object, id, spec);
  if (key == nullptr) return;
  ElementState& state = *Self(object)->state;
  const std::lock_guard hold(state.lock);
  state.parametrs.*key->Field = g_value_get_int(value);
  state.parametrsChanged = true;
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  const TParametrKey* key = KeyOf(object, id, spec);
  if (key == nullptr) return;
  ElementState& state = *Self(object)->state;
  const std::lock_guard hold(state.lock);
  g_value_set_int(value, state.parametrs.*key->Field);
}

// The parameters set since the last frame, for the scene to take.
bool TakeParametrs(ElementState& state, TParametrs& parametrs) {
  const std::lock_guard hold(state.lock);
  parametrs = state.parametrs;
  const bool changed = state.parametrsChanged;
  state.parametrsChanged = false;
  return changed;
}

// Nothing of ours may unwind into GStreamer's C code: a failure is the element's error.
template <typename Work>
bool Guarded(GstAudioVisualizer* scope, Work work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    GST_ELEMENT_ERROR(scope, RESOURCE, NO_SPACE_LEFT, ("Vindelux Fan: out of memory"), (nullptr));
  } catch (const std::exception& failure) {
    GST_ELEMENT_ERROR(scope, LIBRARY, FAILED, ("Vindelux Fan: %s", failure.what()), (nullptr));
  }
  return false;
}

gboolean Setup(GstAudioVisualizer* scope) {
  ElementState& state = *Self(scope)->state;
  const int width = GST_VIDEO_INFO_WIDTH(&scope->vinfo);
  const int height = GST_VIDEO_INFO_HEIGHT(&scope->vinfo);
  if (!IsAreaWithinLimit(width, height)) {
    GST_ELEMENT_ERROR(
        scope, CORE, NEGOTIATION,
        ("Vindelux Fan: a picture of %d x %d is refused: %s", width, height, kAreaRefused),
        (nullptr));
    return FALSE;
  }
  return Guarded(scope, [&] {
    if (!state.engine) {
      state.engine = std::make_unique<TFanEngine>();
      TParametrs parametrs;
      TakeParametrs(state, parametrs);
      state.engine->SetParametrs(parametrs);
    }
    state.engine->RestartFrames();
    state.engine->SetSize(width, height);
    state.engine->MakeScene();
  });
}

audio::ChannelLevels LevelsOf(GstAudioVisualizer* scope, const void* data, std::size_t bytes) {
  const int channels = GST_AUDIO_INFO_CHANNELS(&scope->ainfo);
  const int frameBytes = GST_AUDIO_INFO_BPF(&scope->ainfo);
  const std::size_t frames = frameBytes > 0 ? bytes / static_cast<std::size_t>(frameBytes) : 0;
  if (GST_AUDIO_INFO_FORMAT(&scope->ainfo) == GST_AUDIO_FORMAT_F32)
    return audio::PeakLevels(static_cast<const float*>(data), frames, channels);
  return audio::PeakLevels(static_cast<const std::int16_t*>(data), frames, channels);
}

// One frame drawn into a video frame: the levels of its audio taken, the clock advanced to the end
// of its span, the picture copied. Whatever the picture does not cover is black.
bool Draw(GstAudioVisualizer* scope, const audio::ChannelLevels& levels, GstClockTime start,
          GstClockTime duration, GstVideoFrame* video) {
  ElementState& state = *Self(scope)->state;
  if (!state.engine) return false;
  return Guarded(scope, [&] {
    TFanEngine& engine = *state.engine;
    engine.TakeLevels(levels.L, levels.R);
    for (std::uint32_t due = state.clock.TicksDue(start, start + duration); due > 0; --due)
      engine.Tick();
    TParametrs parametrs;
    if (TakeParametrs(state, parametrs)) engine.ShowParametrs(parametrs, true);
    platform::PixelBuffer pixels = platform::PixelBuffer::Wrap(
        GST_VIDEO_FRAME_PLANE_DATA(video, 0), GST_VIDEO_FRAME_WIDTH(video),
        GST_VIDEO_FRAME_HEIGHT(video), GST_VIDEO_FRAME_PLANE_STRIDE(video, 0));
    const platform::Rect covered = engine.CopyPictureTo(pixels);
    if (covered.Right == pixels.Width() && covered.Bottom == pixels.Height()) return;
    for (int y = 0; y < pixels.Height(); ++y) {
      const int from = y < covered.Bottom ? covered.Right : 0;
      std::fill(pixels.Row(y) + from, pixels.Row(y) + pixels.Width(), platform::Pixel32{});
    }
  });
}

// The rates the caps agreed, as the slicer counts them.
TFrameRates RatesOf(GstAudioVisualizer* scope) {
  return {static_cast<std::uint64_t>(std::max(0, GST_AUDIO_INFO_RATE(&scope->ainfo))),
          static_cast<std::uint64_t>(std::max(0, GST_VIDEO_INFO_FPS_N(&scope->vinfo))),
          static_cast<std::uint64_t>(std::max(1, GST_VIDEO_INFO_FPS_D(&scope->vinfo))),
          scope->req_spf};
}

// The pool the base class agreed for the frames, kept for the element's own frames.
gboolean DecideAllocation(GstAudioVisualizer* scope, GstQuery* query) {
  if (!parentClass->decide_allocation(scope, query)) return FALSE;
  GstBufferPool* pool = nullptr;
  if (gst_query_get_n_allocation_pools(query) > 0)
    gst_query_parse_nth_allocation_pool(query, 0, &pool, nullptr, nullptr, nullptr);
  Self(scope)->state->KeepPool(pool);
  return TRUE;
}

// A frame: a buffer of the agreed pool, every pixel written once, stamped with the frame's place
// on the grid and pushed.
GstFlowReturn PushFrame(GstAudioVisualizer* scope, const audio::ChannelLevels& levels,
                        const TFrameSpan& span) {
  ElementState& state = *Self(scope)->state;
  if (state.pool == nullptr) return GST_FLOW_NOT_NEGOTIATED;
  if (!gst_buffer_pool_is_active(state.pool) && !gst_buffer_pool_set_active(state.pool, TRUE)) {
    GST_ELEMENT_ERROR(scope, RESOURCE, SETTINGS, ("Vindelux Fan: the frames' pool did not start"),
                      (nullptr));
    return GST_FLOW_ERROR;
  }
  GstBuffer* frame = nullptr;
  const GstFlowReturn acquired = gst_buffer_pool_acquire_buffer(state.pool, &frame, nullptr);
  if (acquired != GST_FLOW_OK) return acquired;
  GST_BUFFER_PTS(frame) = span.Pts;
  GST_BUFFER_DURATION(frame) = span.Duration;
  gst_object_sync_values(GST_OBJECT(scope), span.Pts);
  GstVideoFrame video;
  if (!gst_video_frame_map(&video, &scope->vinfo, frame, GST_MAP_WRITE)) {
    gst_buffer_unref(frame);
    return GST_FLOW_ERROR;
  }
  const bool drawn = Draw(scope, levels, span.Pts, span.Duration, &video);
  gst_video_frame_unmap(&video);
  if (!drawn) {
    gst_buffer_unref(frame);
    return GST_FLOW_ERROR;
  }
  return gst_pad_push(state.source, frame);
}

// The audio cut into one block per frame, each frame drawn by the element itself. The base class
// would render every block of audio shorter than two frames, and again over the audio it keeps
// back, each time into a frame it clears first; it still agrees the caps, the pool and the events.
GstFlowReturn SinkChain(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
  auto* scope = GST_AUDIO_VISUALIZER(parent);
  ElementState& state = *Self(parent)->state;
  // The base class agrees the video's caps with the first block it is given: an empty one, so the
  // rates are known before the audio is cut.
  if (gst_pad_needs_reconfigure(state.source) || scope->req_spf == 0) {
    const GstFlowReturn result = state.baseChain(pad, parent, gst_buffer_new());
    if (result != GST_FLOW_OK) {
      gst_buffer_unref(buffer);
      return result;
    }
  }
  const TFrameRates rates = RatesOf(scope);
  const auto frameBytes = static_cast<gsize>(GST_AUDIO_INFO_BPF(&scope->ainfo));
  if (frameBytes == 0 || rates.FramesNum == 0) {
    gst_buffer_unref(buffer);
    return GST_FLOW_NOT_NEGOTIATED;
  }
  if (state.slicer.SetRates(rates)) gst_adapter_clear(state.audio);
  const std::optional<std::uint64_t> pts =
      GST_BUFFER_PTS_IS_VALID(buffer) ? std::optional<std::uint64_t>(GST_BUFFER_PTS(buffer))
                                      : std::nullopt;
  if (state.slicer.Arrive(pts, GST_BUFFER_IS_DISCONT(buffer),
                          gst_buffer_get_size(buffer) / frameBytes))
    gst_adapter_clear(state.audio);
  gst_adapter_push(state.audio, buffer);
  const gsize blockBytes = rates.SamplesPerFrame * frameBytes;
  while (const std::optional<TFrameSpan> frame = state.slicer.Next()) {
    gst_adapter_flush(state.audio, frame->Skip * frameBytes);
    const void* block = gst_adapter_map(state.audio, blockBytes);
    if (block == nullptr) return GST_FLOW_ERROR;
    const audio::ChannelLevels levels = LevelsOf(scope, block, blockBytes);
    gst_adapter_unmap(state.audio);
    gst_adapter_flush(state.audio, blockBytes);
    const GstFlowReturn result = PushFrame(scope, levels, *frame);
    if (result != GST_FLOW_OK) return result;
  }
  return GST_FLOW_OK;
}

// A flush drops the audio kept: the next block starts a run at its own time.
gboolean SinkEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
  ElementState& state = *Self(parent)->state;
  if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) state.ForgetAudio();
  return state.baseSinkEvent(pad, parent, event);
}

// Late frames are drawn all the same: skipping one would skip its audio's levels, and the frames
// after it would differ from a run that kept up. The fans cost far less than real time.
gboolean SourceEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_QOS) {
    gst_event_unref(event);
    return TRUE;
  }
  return Self(parent)->state->baseSourceEvent(pad, parent, event);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  ElementState& state = *Self(element)->state;
  // A new stream counts its ticks from its own first frame.
  if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
    state.ForgetAudio();
    state.clock.Restart();
  }
  const GstStateChangeReturn result =
      GST_ELEMENT_CLASS(parentClass)->change_state(element, transition);
  switch (transition) {
    case GST_STATE_CHANGE_PAUSED_TO_READY:
      // Streaming has stopped: the scene and its images go until the next negotiation, and the
      // pool the base class has let go.
      state.engine.reset();
      state.KeepPool(nullptr);
      break;
    default: break;
  }
  return result;
}

void Finalize(GObject* object) {
  delete Self(object)->state;
  G_OBJECT_CLASS(parentClass)->finalize(object);
}

void InitInstance(GTypeInstance* instance, gpointer) {
  FanElement* self = Self(instance);
  self->state = new ElementState;
  // Every frame is drawn whole, so the base class's shading of the frame before would never show:
  // it is off, as gst-inspect-1.0 then says.
  g_object_set(instance, "shader", GST_AUDIO_VISUALIZER_SHADER_NONE, nullptr);
  ElementState& state = *self->state;
  GstPad* source = gst_element_get_static_pad(GST_ELEMENT(instance), "src");
  state.source = source;
  state.baseSourceEvent = GST_PAD_EVENTFUNC(source);
  gst_pad_set_event_function(source, SourceEvent);
  gst_object_unref(source);
  GstPad* sink = gst_element_get_static_pad(GST_ELEMENT(instance), "sink");
  state.baseChain = GST_PAD_CHAINFUNC(sink);
  state.baseSinkEvent = GST_PAD_EVENTFUNC(sink);
  gst_pad_set_chain_function(sink, SinkChain);
  gst_pad_set_event_function(sink, SinkEvent);
  gst_object_unref(sink);
}

void InitClass(gpointer klass, gpointer) {
  parentClass = static_cast<GstAudioVisualizerClass*>(g_type_class_peek_parent(klass));
  auto* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  objectClass->finalize = Finalize;
  for (std::size_t place = 0; place < std::size(kParametrKeys); ++place) {
    const TParametrKey& key = kParametrKeys[place];
    // Interned: a property's name and nick are kept, not copied.
    const char* name = g_intern_string(PropertyName(key).c_str());
    g_object_class_install_property(
        objectClass, PropertyId(place),
        g_param_spec_int(name, name, PropertyBlurb(key), key.Least, key.Most, key.Default,
                         static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                  GST_PARAM_MUTABLE_PLAYING)));
  }
  auto* elementClass = GST_ELEMENT_CLASS(klass);
  elementClass->change_state = ChangeState;
  gst_element_class_set_static_metadata(elementClass, "Vindelux Fan", "Visualization",
                                        "Spinning fans that turn faster as the music gets louder",
                                        "The Vindelux Fan developers");
  gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);
  gst_element_class_add_static_pad_template(elementClass, &sourceTemplate);
  auto* scopeClass = static_cast<GstAudioVisualizerClass*>(klass);
  scopeClass->setup = Setup;
  scopeClass->decide_allocation = DecideAllocation;
}

}  // namespace

GType FanElementType() {
  static const GType type = [] {
    GST_DEBUG_CATEGORY_INIT(fan_debug, kElementName, 0, "Vindelux Fan");
    GTypeInfo info{};
    info.class_size = sizeof(FanElementClass);
    info.class_init = InitClass;
    info.instance_size = sizeof(FanElement);
    info.instance_init = InitInstance;
    return g_type_register_static(GST_TYPE_AUDIO_VISUALIZER, "VindeluxFan", &info,
                                  static_cast<GTypeFlags>(0));
  }();
  return type;
}

bool RegisterFanElement(GstPlugin* plugin) {
  return gst_element_register(plugin, kElementName, GST_RANK_NONE, FanElementType()) == TRUE;
}

}  // namespace vf::gst
