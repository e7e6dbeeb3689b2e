#include "players/qmmp/fan_visual.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <qmmp/soundcore.h>

#include "engine/frame_clock.h"
#include "players/audio/levels.h"
#include "players/qmmp/qt_main_loop.h"

namespace qmmp_plugin {

namespace {

// A new window's size, as the other players show the fans at first.
constexpr int kInitialWidth = 480;
constexpr int kInitialHeight = 240;

constexpr const char* kAbout =
    "Vindelux Fan\n\nSpinning fans that turn faster as the music gets louder: the left fan follows "
    "the left channel, the right fan the right one.\n\nClick the fans for their options.";

bool Plays(Qmmp::State state) { return state == Qmmp::Playing || state == Qmmp::Buffering; }

}  // namespace

FanVisual::FanVisual(QWidget* parent) : Visual(parent), FView(*this) {
  setWindowTitle(QStringLiteral("Vindelux Fan"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kInitialWidth, kInitialHeight);
  FFans = std::make_unique<vf::players::FanVisualisation>(QtLoop());
  if (!FFans->Start()) {
    FFans->Log(vf::players::LogLevel::Error, "Vindelux Fan: %s", FFans->Error().c_str());
    FFans.reset();
    return;
  }
  FFans->OnPicture(
      this, [this](vf::players::FanVisualisation::Changed changed) { FView.Update(changed); });
  // Audio comes about as often as the clock ticks: taken at its pace, its ticks run with it.
  FTaking.setInterval(static_cast<int>(vf::kFrameClockIntervalMs));
  FTaking.setTimerType(Qt::PreciseTimer);
  connect(&FTaking, &QTimer::timeout, this, [this] { TakeAudio(); });
  // Qmmp calls start() and stop() as its output starts and stops; a pause it only announces.
  connect(SoundCore::instance(), &SoundCore::stateChanged, this,
          [this](Qmmp::State state) { StateChanged(state); });
}

FanVisual::~FanVisual() { StopFans(); }

void FanVisual::start() { Listen(true); }

void FanVisual::stop() { Listen(false); }

void FanVisual::StateChanged(Qmmp::State state) {
  if (state == Qmmp::Paused || state == Qmmp::Stopped) Listen(false);
  if (Plays(state)) Listen(true);
}

void FanVisual::Listen(bool playing) {
  if (!FFans) return;
  if (playing) {
    if (!FTaking.isActive()) FTaking.start();
    return;
  }
  FTaking.stop();
  FFans->MusicStopped();
}

void FanVisual::TakeAudio() {
  float left[QMMP_VISUAL_NODE_SIZE], right[QMMP_VISUAL_NODE_SIZE];
  if (!FFans || !takeData(left, right)) return;
  // Qmmp hands each channel apart: each one's level as a mono block's.
  FFans->TakeLevels({vf::audio::PeakLevels(left, QMMP_VISUAL_NODE_SIZE, 1).L,
                     vf::audio::PeakLevels(right, QMMP_VISUAL_NODE_SIZE, 1).L});
}

void FanVisual::mousePressEvent(QMouseEvent* event) {
  if (!FView.Pressed(FFans.get(), *event)) Visual::mousePressEvent(event);
}

void FanVisual::closeEvent(QCloseEvent* event) {
  // Closed by the user, or by Qmmp as the plug-in is disabled: the widget is deleted later, and
  // another one may start before it goes.
  StopFans();
  Visual::closeEvent(event);
}

void FanVisual::StopFans() {
  FTaking.stop();
  if (!FFans) return;
  FFans->Log(vf::players::LogLevel::Info, "Vindelux Fan: %ld blocks of audio, %ld pictures drawn",
             FFans->AudioBlocks(), FFans->PicturesDrawn());
  FFans->Stop();
  FFans.reset();
}

VisualProperties FanVisualFactory::properties() const {
  VisualProperties properties;
  properties.name = QStringLiteral("Vindelux Fan");
  properties.shortName = QStringLiteral("vindelux-fan");
  properties.hasAbout = true;
  properties.hasSettings = false;  // the fans' own options window opens with a click on them
  return properties;
}

Visual* FanVisualFactory::create(QWidget* parent) { return new FanVisual(parent); }

QDialog* FanVisualFactory::createConfigDialog(QWidget*) { return nullptr; }

void FanVisualFactory::showAbout(QWidget* parent) {
  QMessageBox::about(parent, QStringLiteral("About Vindelux Fan"), QString::fromUtf8(kAbout));
}

QString FanVisualFactory::translation() const { return {}; }

}  // namespace qmmp_plugin
