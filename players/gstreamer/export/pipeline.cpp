#include "players/gstreamer/export/pipeline.h"

#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>

#include <atomic>
#include <memory>
#include <string>

#include "players/gstreamer/fan_element.h"

namespace vf::fanexport {

namespace {

// How often the progress line is rewritten.
constexpr guint kProgressIntervalMs = 500;

// The audio branch runs ahead of the video branch by as much as the video encoder holds back
// (x264's lookahead and frame threads): its queue must hold that much, or the tee would wait on it
// while the muxer waits on video, for ever.
constexpr const char* kBranchQueue =
    "queue max-size-time=5000000000 max-size-bytes=0 max-size-buffers=0";

struct TUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
using TElementRef = std::unique_ptr<GstElement, TUnref>;

std::string Settings(const TElementChoice& choice) {
  std::string text;
  for (const char* setting : choice.settings) text += std::string(" ") + setting;
  return text;
}

std::string Description(const TExportJob& job) {
  const TParametrs& p = job.parametrs;
  const TChosenElements& e = job.elements;
  return std::string("filesrc name=source ! decodebin name=decoder  tee name=split") +
         "  split. ! " + kBranchQueue + " ! audioconvert ! " + gst::kElementName +
         " fan=" + std::to_string(p.Fan) + " background=" + std::to_string(p.Background) +
         " speed=" + std::to_string(p.Speed) +
         " ! video/x-raw,format=BGRx,width=" + std::to_string(job.width) +
         ",height=" + std::to_string(job.height) + ",framerate=" + std::to_string(job.fps) + "/1" +
         // 4:2:0, which every player decodes (x264 would take the fuller 4:4:4 that converts
         // from BGRx with no loss, a profile few players have), converted on threads of its own.
         " ! videoconvert n-threads=0 ! video/x-raw,format=I420 ! queue ! " + e.video->element +
         " name=videoencoder" + Settings(*e.video) + " ! muxer." + "  split. ! " + kBranchQueue +
         " ! audioconvert ! audioresample ! " + e.audio->element + Settings(*e.audio) +
         " ! muxer.  " + e.muxer->element + " name=muxer" + Settings(*e.muxer) +
         " ! filesink name=sink";
}

struct TRun {
  const TExportJob* job = nullptr;
  GMainLoop* loop = nullptr;
  GstElement* pipeline = nullptr;
  GstElement* decoder = nullptr;
  GstElement* split = nullptr;
  TProgressLine* progress = nullptr;
  gint64 started = 0;  // monotonic microseconds

  bool ended = false;  // the stream's end reached the file
  std::string error;
  std::string missingPlugin;  // what decodebin said it lacks, for the error that follows

  // The streaming threads'.
  std::atomic<bool> audioLinked{false};
  std::atomic<std::uint64_t> encoded{0};  // the end of the latest frame into the encoder
};

// Names the failure by where it happened: reading the input, decoding it, writing the file.
std::string Describe(TRun& run, GstMessage* message) {
  GError* failure = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &failure, &debug);
  const std::string text = failure->message;
  const GQuark domain = failure->domain;
  const int code = failure->code;
  g_error_free(failure);
  g_free(debug);

  const std::string& input = run.job->input;
  GstObject* source = GST_MESSAGE_SRC(message);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(run.pipeline), "sink");
  GstElement* reader = gst_bin_get_by_name(GST_BIN(run.pipeline), "source");
  const bool fromSink = source == GST_OBJECT(sink);
  const bool fromReader = source == GST_OBJECT(reader);
  gst_object_unref(sink);
  gst_object_unref(reader);

  if (fromReader) return "cannot read " + input + ": " + text;
  if (fromSink) return "cannot write " + run.job->partPath + ": " + text;
  if (domain == GST_STREAM_ERROR && code == GST_STREAM_ERROR_TYPE_NOT_FOUND)
    return input + " is not a file GStreamer can decode: its type is not known";
  if (!run.missingPlugin.empty())
    return input + " cannot be decoded: GStreamer lacks the " + run.missingPlugin;
  if (domain == GST_STREAM_ERROR &&
      (code == GST_STREAM_ERROR_DECODE || code == GST_STREAM_ERROR_DEMUX ||
       code == GST_STREAM_ERROR_CODEC_NOT_FOUND || code == GST_STREAM_ERROR_WRONG_TYPE))
    return input + " cannot be decoded: " + text;
  gchar* name = gst_object_get_name(source);
  std::string described = std::string(name != nullptr ? name : "the pipeline") + ": " + text;
  g_free(name);
  return described;
}

void Quit(TRun& run, std::string error) {
  if (run.error.empty()) run.error = std::move(error);
  g_main_loop_quit(run.loop);
}

gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  TRun& run = *static_cast<TRun*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      run.ended = true;
      g_main_loop_quit(run.loop);
      break;
    case GST_MESSAGE_ERROR: Quit(run, Describe(run, message)); break;
    case GST_MESSAGE_ELEMENT:
      if (gst_is_missing_plugin_message(message)) {
        gchar* what = gst_missing_plugin_message_get_description(message);
        run.missingPlugin = what;
        g_free(what);
      }
      break;
    case GST_MESSAGE_APPLICATION:
      // The decoder has shown all its streams and none was audio.
      Quit(run, run.job->input + " has no audio stream");
      break;
    default: break;
  }
  return G_SOURCE_CONTINUE;
}

// From a streaming thread: the first audio stream goes to the tee, any other stream to a sink of
// its own that drops it (a video track beside the audio, say).
void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
  TRun& run = *static_cast<TRun*>(data);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const bool audio =
      gst_caps_get_size(caps) > 0 &&
      g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/x-raw");
  gst_caps_unref(caps);
  if (audio && !run.audioLinked.exchange(true)) {
    GstPad* splitSink = gst_element_get_static_pad(run.split, "sink");
    const GstPadLinkReturn linked = gst_pad_link(pad, splitSink);
    gst_object_unref(splitSink);
    if (linked == GST_PAD_LINK_OK) return;
    GST_ELEMENT_ERROR(run.decoder, CORE, NEGOTIATION, ("the audio stream could not be linked"),
                      (nullptr));
    return;
  }
  GstElement* drop = gst_element_factory_make("fakesink", nullptr);
  g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
  gst_bin_add(GST_BIN(run.pipeline), drop);
  gst_element_sync_state_with_parent(drop);
  GstPad* dropSink = gst_element_get_static_pad(drop, "sink");
  gst_pad_link(pad, dropSink);
  gst_object_unref(dropSink);
}

void OnNoMorePads(GstElement* decoder, gpointer data) {
  TRun& run = *static_cast<TRun*>(data);
  if (run.audioLinked) return;
  gst_element_post_message(decoder, gst_message_new_application(
                                        GST_OBJECT(decoder), gst_structure_new_empty("no-audio")));
}

GstPadProbeReturn OnFrameToEncode(GstPad*, GstPadProbeInfo* info, gpointer data) {
  TRun& run = *static_cast<TRun*>(data);
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (GST_BUFFER_PTS_IS_VALID(buffer)) {
    std::uint64_t end = GST_BUFFER_PTS(buffer);
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
    run.encoded.store(end);
  }
  return GST_PAD_PROBE_OK;
}

TProgress Progress(TRun& run) {
  TProgress progress;
  progress.done = run.encoded.load();
  progress.elapsedSeconds = static_cast<double>(g_get_monotonic_time() - run.started) / 1e6;
  gint64 total = 0;
  GstPad* splitSink = gst_element_get_static_pad(run.split, "sink");
  if (gst_pad_peer_query_duration(splitSink, GST_FORMAT_TIME, &total) && total > 0)
    progress.total = static_cast<std::uint64_t>(total);
  gst_object_unref(splitSink);
  return progress;
}

gboolean OnProgressTick(gpointer data) {
  TRun& run = *static_cast<TRun*>(data);
  run.progress->Update(Progress(run));
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool RunExport(const TExportJob& job, GMainLoop* loop, TProgressLine& progress,
               std::string& error) {
  GError* parseError = nullptr;
  GstElement* built = gst_parse_launch(Description(job).c_str(), &parseError);
  if (parseError != nullptr) {
    error = std::string("the pipeline could not be built: ") + parseError->message;
    g_error_free(parseError);
    if (built != nullptr) gst_object_unref(built);
    return false;
  }
  const TElementRef pipeline(built);
  TRun run;
  run.job = &job;
  run.loop = loop;
  run.pipeline = pipeline.get();
  run.progress = &progress;
  const TElementRef source(gst_bin_get_by_name(GST_BIN(built), "source"));
  const TElementRef decoder(gst_bin_get_by_name(GST_BIN(built), "decoder"));
  const TElementRef split(gst_bin_get_by_name(GST_BIN(built), "split"));
  const TElementRef encoder(gst_bin_get_by_name(GST_BIN(built), "videoencoder"));
  const TElementRef sink(gst_bin_get_by_name(GST_BIN(built), "sink"));
  run.decoder = decoder.get();
  run.split = split.get();
  g_object_set(source.get(), "location", job.input.c_str(), nullptr);
  g_object_set(sink.get(), "location", job.partPath.c_str(), nullptr);
  g_signal_connect(decoder.get(), "pad-added", G_CALLBACK(OnPadAdded), &run);
  g_signal_connect(decoder.get(), "no-more-pads", G_CALLBACK(OnNoMorePads), &run);
  // Frames into the encoder, whose times are the stream's (those out of it carry an offset of the
  // encoder's own); what it still holds back is a fraction of a second.
  GstPad* encoded = gst_element_get_static_pad(encoder.get(), "sink");
  gst_pad_add_probe(encoded, GST_PAD_PROBE_TYPE_BUFFER, OnFrameToEncode, &run, nullptr);
  gst_object_unref(encoded);

  GstBus* bus = gst_element_get_bus(built);
  const guint busWatch = gst_bus_add_watch(bus, OnBusMessage, &run);
  guint ticks = 0;
  run.started = g_get_monotonic_time();
  if (progress.Shown()) ticks = g_timeout_add(kProgressIntervalMs, OnProgressTick, &run);

  // A failure to start has posted its error on the bus: it is said without running the loop.
  if (gst_element_set_state(built, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    GstMessage* failure = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    run.error = failure != nullptr ? Describe(run, failure) : "the pipeline would not start";
    if (failure != nullptr) gst_message_unref(failure);
  } else {
    g_main_loop_run(loop);
  }

  if (ticks != 0) g_source_remove(ticks);
  if (run.ended) {
    // The last frame may end short of the audio by less than a frame: the end is the whole.
    TProgress last = Progress(run);
    if (last.total) last.done = *last.total;
    last.complete = true;
    progress.Update(last);
  }
  progress.Finish();
  gst_element_set_state(built, GST_STATE_NULL);
  g_source_remove(busWatch);
  gst_object_unref(bus);
  error = run.error;
  return run.ended && run.error.empty();
}

}  // namespace vf::fanexport
