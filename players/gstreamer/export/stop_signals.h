#pragma once

#include <glib.h>

// SIGINT and SIGTERM end an export cleanly: they quit the main loop, from the loop itself, so
// that the pipeline is stopped and the part file removed before the program exits.
namespace vf::fanexport {

class TStopSignals {
 public:
  explicit TStopSignals(GMainLoop* loop);
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The signal that stopped the export, or 0.
  int Caught() const { return FCaught; }
  const char* CaughtName() const;

 private:
  struct TWatch {
    TStopSignals* owner;
    int signal;
  };
  static gboolean OnSignal(gpointer data);

  GMainLoop* FLoop;
  int FCaught = 0;
  TWatch FWatches[2];
  guint FSources[2] = {0, 0};
};

}  // namespace vf::fanexport
