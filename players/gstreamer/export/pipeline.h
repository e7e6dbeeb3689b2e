#pragma once

#include <glib.h>

#include <string>

#include "engine/parametrs.h"
#include "players/gstreamer/export/formats.h"
#include "players/gstreamer/export/progress.h"

// The export's GStreamer pipeline: the input decoded, its audio split in two, one branch drawn by
// the fans and encoded as video, the other encoded as audio, both muxed into the part file. It
// runs as fast as the machine goes, not at the pace of a clock.
namespace vf::fanexport {

struct TExportJob {
  std::string input;
  std::string partPath;  // where the muxer's file goes
  int width = 0;
  int height = 0;
  int fps = 0;
  TParametrs parametrs;
  TChosenElements elements;
};

// Builds the pipeline and runs it on `loop` until the end of the stream, an error, or another
// quit of the loop (a stop signal). True when the whole stream was written; otherwise false, with
// the reason in error unless the loop was quit from outside.
bool RunExport(const TExportJob& job, GMainLoop* loop, TProgressLine& progress, std::string& error);

}  // namespace vf::fanexport
