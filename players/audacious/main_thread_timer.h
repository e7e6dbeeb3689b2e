#pragma once

#include <functional>
#include <memory>
#include <string>

#include <libaudcore/mainloop.h>
#include <libaudcore/runtime.h>

#include "players/common/player_loop.h"

// A callback of Audacious' own main loop (a GLib source under the GTK interface and without one,
// a Qt timer under the Qt interface), so it runs on the player's main thread between the player's
// own work; Queue(work) alone may come from any thread, as the loop's own queue allows.
namespace audacious_plugin {

class MainThreadTimer final : public vf::players::MainLoopTimer {
 public:
  void Start(int intervalMs, std::function<void()> tick) override {
    FTimer.start(intervalMs, std::move(tick));
  }
  void Queue(std::function<void()> work) override { FTimer.queue(std::move(work)); }
  void Queue(int delayMs, std::function<void()> work) override {
    FTimer.queue(delayMs, std::move(work));
  }
  void Stop() override { FTimer.stop(); }
  bool Running() const override { return FTimer.running(); }

 private:
  QueuedFunc FTimer;
};

// Audacious' main loop and log, lent to the fans.
inline vf::players::PlayerLoop AudaciousLoop() {
  return {[] { return std::make_unique<MainThreadTimer>(); },
          [](vf::players::LogLevel level, const std::string& line) {
            if (level == vf::players::LogLevel::Error)
              AUDERR("%s\n", line.c_str());
            else
              AUDINFO("%s\n", line.c_str());
          }};
}

}  // namespace audacious_plugin
