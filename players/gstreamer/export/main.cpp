// vindelux-fan-export: turns an audio file into a video of the fans, as fast as the machine goes.
// It carries the GStreamer element in itself, so nothing of ours needs to be installed for it.
//
// Exit codes: 0 written, 1 the export failed (input, elements, output), 2 bad arguments, 128 + the
// signal's number when SIGINT or SIGTERM stopped it. Every failure is said in one line on standard
// error and leaves no output and no part file.
#include <fcntl.h>
#include <gst/gst.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/parametrs.h"
#include "module/settings_file.h"
#include "players/gstreamer/export/formats.h"
#include "players/gstreamer/export/options.h"
#include "players/gstreamer/export/part_file.h"
#include "players/gstreamer/export/pipeline.h"
#include "players/gstreamer/export/progress.h"
#include "players/gstreamer/export/stop_signals.h"
#include "players/gstreamer/fan_element.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kSignalBase = 128;

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "vindelux-fan-export: %s\n", message.c_str());
  return code;
}

// The user's saved parameters, each brought into its range (the file is the user's to edit), and
// the command line's over them.
vf::TParametrs Parametrs(const vf::fanexport::TExportOptions& options) {
  vf::TParametrs parametrs = vf::kDefaultParametrs;
  if (const std::u16string path = vf::UserSettingsFilePath(); !path.empty())
    parametrs = vf::ReadSettings(path);
  for (const vf::TParametrKey& key : vf::kParametrKeys)
    parametrs.*key.Field = std::clamp(parametrs.*key.Field, key.Least, key.Most);
  if (options.fan) parametrs.Fan = *options.fan;
  if (options.background) parametrs.Background = *options.background;
  if (options.speed) parametrs.Speed = *options.speed;
  return parametrs;
}

// Said before anything is built: GStreamer's own message for a missing file names no reason.
bool Readable(const std::string& path, std::string& error) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  close(descriptor);
  return true;
}

int Export(int argc, char** argv) {
  using namespace vf::fanexport;
  TExportOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
    return Fail(error + " (--help shows the usage)", kBadArguments);
  if (options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  const TContainer* container = ContainerFor(options.output);
  if (container == nullptr)
    return Fail("cannot tell the format of " + options.output +
                    " from its extension: " + KnownExtensions() + " are known",
                kBadArguments);
  if (!vf::gst::RegisterFanElement(nullptr))
    return Fail(std::string("the element ") + vf::gst::kElementName + " could not be registered",
                kFailed);

  TExportJob job;
  job.input = options.input;
  job.width = options.width;
  job.height = options.height;
  job.fps = options.fps;
  if (!Readable(options.input, error)) return Fail(error, kFailed);
  if (!ChooseElements(*container, job.elements, error)) return Fail(error, kFailed);
  try {
    job.parametrs = Parametrs(options);
  } catch (const std::exception& failure) {
    return Fail(std::string("cannot read the saved settings: ") + failure.what(), kFailed);
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  int status = 0;
  {
    // Watched before the part file exists, so that no stop leaves one behind.
    const TStopSignals signals(loop);
    TPartFile part;
    TProgressLine progress;
    if (!part.Create(options.output, error)) {
      status = Fail(error, kFailed);
    } else {
      job.partPath = part.Path();
      const bool written = RunExport(job, loop, progress, error);
      if (signals.Caught() != 0) {
        part.Discard();
        status = Fail(std::string("stopped by ") + signals.CaughtName() + "; " + options.output +
                          " not written",
                      kSignalBase + signals.Caught());
      } else if (!written) {
        part.Discard();
        status = Fail(error, kFailed);
      } else if (!part.Complete(error)) {
        status = Fail(error, kFailed);
      }
    }
  }
  g_main_loop_unref(loop);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // GStreamer takes its own options (--gst-debug and the like) out of the command line first.
  gst_init(&argc, &argv);
  const int status = Export(argc, argv);
  // Everything GStreamer holds is let go, so that a leak checker sees only real leaks.
  gst_deinit();
  return status;
}
