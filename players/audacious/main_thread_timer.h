#pragma once

#include <functional>

#include <libaudcore/mainloop.h>

// A callback of the player's own main loop (a GLib source under the GTK interface and without
// one, a Qt timer under the Qt interface), so it runs on the player's main thread between the
// player's own work and never holds that loop up: periodic, or once (soon, or after a delay).
// Started and stopped on the main thread; Queue(work) alone may come from any thread, as the
// loop's own queue allows.
namespace audacious_plugin {

class MainThreadTimer {
 public:
  void Start(int intervalMs, std::function<void()> tick) {
    FTimer.start(intervalMs, std::move(tick));
  }
  // Replaces what was queued or running before.
  void Queue(std::function<void()> work) { FTimer.queue(std::move(work)); }
  void Queue(int delayMs, std::function<void()> work) { FTimer.queue(delayMs, std::move(work)); }
  void Stop() { FTimer.stop(); }
  bool Running() const { return FTimer.running(); }

 private:
  QueuedFunc FTimer;
};

}  // namespace audacious_plugin
