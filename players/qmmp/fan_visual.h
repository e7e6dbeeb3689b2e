#pragma once

#include <memory>

#include <QObject>
#include <QTimer>

#include <qmmp/qmmp.h>
#include <qmmp/visual.h>
#include <qmmp/visualfactory.h>

#include "players/common/fan_visualisation.h"
#include "players/common/qt_fan_view.h"

// The fans as a Qmmp visualisation: a window of the player's (a Visual widget) that takes the
// audio the player plays from Qmmp's buffer at the fans' clock's pace while the music plays, and
// lets the fans run down and rest when it pauses or stops. Qmmp makes, shows and deletes the
// widget on its main thread; everything of ours runs there.
namespace qmmp_plugin {

class FanVisual final : public Visual {
 public:
  explicit FanVisual(QWidget* parent);
  ~FanVisual() override;

  // Qmmp's calls when its output starts and stops.
  void start() override;
  void stop() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent*) override { FView.Resized(FFans.get()); }
  void paintEvent(QPaintEvent*) override { FView.Paint(FFans.get()); }
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Takes the audio playing now, if Qmmp's buffer has it.
  void TakeAudio();
  // Takes the player's audio while `playing`; otherwise the fans run down.
  void Listen(bool playing);
  void StateChanged(Qmmp::State state);
  // Lets the fans go: the options window closed, the settings stored, nothing of ours running.
  void StopFans();

  vf::players::QtFanView FView;
  std::unique_ptr<vf::players::FanVisualisation> FFans;
  QTimer FTaking;
};

class FanVisualFactory final : public QObject, public VisualFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qmmp.qmmp.VisualFactoryInterface.1.0")
  Q_INTERFACES(VisualFactory)

 public:
  VisualProperties properties() const override;
  Visual* create(QWidget* parent) override;
  QDialog* createConfigDialog(QWidget* parent) override;
  void showAbout(QWidget* parent) override;
  QString translation() const override;
};

}  // namespace qmmp_plugin
