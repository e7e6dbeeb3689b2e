/*
 * Installs GLib handlers for SIGINT and SIGTERM that record the first signal caught and quit the
 * given main loop; the destructor removes both sources, and CaughtName reports which signal ended
 * the run.
 */
#include "players/gstreamer/export/stop_signals.h"

#include <glib-unix.h>

#include <csignal>

namespace vf::fanexport {

TStopSignals::TStopSignals(GMainLoop* loop)
    : FLoop(loop), FWatches{{this, SIGINT}, {this, SIGTERM}} {
  for (int i = 0; i < 2; ++i)
    FSources[i] = g_unix_signal_add(FWatches[i].signal, OnSignal, &FWatches[i]);
}

TStopSignals::~TStopSignals() {
  for (const guint source : FSources)
    if (source != 0) g_source_remove(source);
}

const char* TStopSignals::CaughtName() const {
  switch (FCaught) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "";
  }
}

gboolean TStopSignals::OnSignal(gpointer data) {
  const TWatch& watch = *static_cast<TWatch*>(data);
  // The first one counts; the loop may take a moment to stop.
  if (watch.owner->FCaught == 0) watch.owner->FCaught = watch.signal;
  g_main_loop_quit(watch.owner->FLoop);
  // Staying installed means a repeated signal quits the loop again instead of the default action
  // ending the process.
  return G_SOURCE_CONTINUE;
}

}  // namespace vf::fanexport
