#pragma once

#include <functional>

#include <libaudcore/mainloop.h>

// A periodic callback of the player's own main loop (a GLib source under the GTK interface and
// without one, a Qt timer under the Qt interface), so it runs on the player's main thread between
// the player's own work and never holds that loop up. Started and stopped on the main thread.
namespace audacious_plugin {

class MainThreadTimer {
 public:
  void Start(int intervalMs, std::function<void()> tick) {
    FTimer.start(intervalMs, std::move(tick));
  }
  void Stop() { FTimer.stop(); }
  bool Running() const { return FTimer.running(); }

 private:
  QueuedFunc FTimer;
};

}  // namespace audacious_plugin
