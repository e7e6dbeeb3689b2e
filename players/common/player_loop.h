#pragma once

#include <functional>
#include <memory>
#include <string>

// What a player lends the fans: callbacks of its own main loop and its log. Each player's
// plug-in supplies them from what that player has (Audacious' queued functions, Qt's timers), so
// the fans run on the player's main thread between the player's own work and never hold it up.
namespace vf::players {

// A callback of the player's main loop: periodic, or once (soon, or after a delay). Started and
// stopped on the main thread; Queue(work) alone may come from any thread. Starting or queueing
// replaces what was running or queued before; work that runs may start, queue or stop its own
// timer again.
class MainLoopTimer {
 public:
  virtual ~MainLoopTimer() = default;
  virtual void Start(int intervalMs, std::function<void()> tick) = 0;
  virtual void Queue(std::function<void()> work) = 0;
  virtual void Queue(int delayMs, std::function<void()> work) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

enum class LogLevel { Info, Error };

struct PlayerLoop {
  std::function<std::unique_ptr<MainLoopTimer>()> MakeTimer;
  // One line for the player's log, without its line break.
  std::function<void(LogLevel, const std::string&)> Log;
};

}  // namespace vf::players
