#include "players/qmmp/qt_main_loop.h"

#include <memory>
#include <utility>

#include <QThread>
#include <QtGlobal>

namespace qmmp_plugin {

QtMainLoopTimer::QtMainLoopTimer() {
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Fire(); });
}

void QtMainLoopTimer::Start(int intervalMs, std::function<void()> tick) {
  FWork = std::move(tick);
  FTimer.setSingleShot(false);
  FTimer.start(intervalMs);
}

void QtMainLoopTimer::Queue(std::function<void()> work) {
  if (QThread::currentThread() != FTimer.thread()) {
    // A call queued to the timer is dropped with it, should the fans go before it runs.
    QMetaObject::invokeMethod(
        &FTimer, [this, work = std::move(work)]() mutable { Queue(0, std::move(work)); },
        Qt::QueuedConnection);
    return;
  }
  Queue(0, std::move(work));
}

void QtMainLoopTimer::Queue(int delayMs, std::function<void()> work) {
  FWork = std::move(work);
  FTimer.setSingleShot(true);
  FTimer.start(delayMs);
}

void QtMainLoopTimer::Stop() {
  FTimer.stop();
  FWork = nullptr;
}

void QtMainLoopTimer::Fire() {
  // The work may stop or replace its own timer while it runs: it runs from a copy. Work queued
  // once is let go as it runs, with whatever it holds.
  std::function<void()> work = FTimer.isSingleShot() ? std::exchange(FWork, nullptr) : FWork;
  if (work) work();
}

vf::players::PlayerLoop QtLoop() {
  return {[] { return std::make_unique<QtMainLoopTimer>(); },
          [](vf::players::LogLevel level, const std::string& line) {
            if (level == vf::players::LogLevel::Error)
              qWarning("%s", line.c_str());
            else
              qInfo("%s", line.c_str());
          }};
}

}  // namespace qmmp_plugin
