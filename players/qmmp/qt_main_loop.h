#pragma once

#include <functional>
#include <string>

#include <QTimer>

#include "players/common/player_loop.h"

// Qt's own event loop, lent to the fans: a QTimer of the player's main thread, and Qt's log.
namespace qmmp_plugin {

class QtMainLoopTimer final : public vf::players::MainLoopTimer {
 public:
  QtMainLoopTimer();
  void Start(int intervalMs, std::function<void()> tick) override;
  // From another thread the work goes to the main thread as a queued call, queued there.
  void Queue(std::function<void()> work) override;
  void Queue(int delayMs, std::function<void()> work) override;
  void Stop() override;
  bool Running() const override { return FTimer.isActive(); }

 private:
  void Fire();

  QTimer FTimer;  // made on the main thread, where the fans live
  std::function<void()> FWork;
};

vf::players::PlayerLoop QtLoop();

}  // namespace qmmp_plugin
