// The plug-in for Audacious' Qt 5 interface: the fans in a widget of the player's window.
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <libaudcore/runtime.h>

#include "players/audacious/fan_plugin.h"

namespace audacious_plugin {

class FanWidget final : public QWidget {
 public:
  explicit FanWidget(FanPlugin& plugin) : FPlugin(plugin) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (FanVisualisation* fans = FPlugin.Fans())
      fans->OnPicture(this, [this](FanVisualisation::Changed changed) { Update(changed); });
  }
  ~FanWidget() override {
    if (FanVisualisation* fans = FPlugin.Fans()) fans->ViewGone(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    FanVisualisation* fans = FPlugin.Fans();
    if (fans == nullptr) return;
    const qreal scale = devicePixelRatioF();
    fans->SetArea(qRound(width() * scale), qRound(height() * scale));
  }

  void paintEvent(QPaintEvent*) override {
    FanVisualisation* fans = FPlugin.Fans();
    if (fans == nullptr) return;
    QPainter painter(this);
    const platform::PixelBuffer& picture = fans->Picture();
    if (!picture.Empty()) {
      // Our pixels lie as Qt's 32-bit RGB does on a little-endian machine.
      QImage image(reinterpret_cast<const uchar*>(picture.Row(0)), picture.Width(),
                   picture.Height(), static_cast<qsizetype>(picture.Stride()),
                   QImage::Format_RGB32);
      image.setDevicePixelRatio(devicePixelRatioF());
      painter.drawImage(0, 0, image);
    }
    // Where the fans show on the screen, in the player's log: a click there opens their options.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QRect shown(origin, QSize(picture.Width(), picture.Height()));
    if (shown != FShown) {
      FShown = shown;
      AUDINFO("Vindelux Fan: area %dx%d at %d,%d\n", shown.width(), shown.height(), shown.x(),
              shown.y());
    }
  }

  // Only what changed is painted and goes to the X server: the fans' squares while they turn. The
  // rectangles are in device pixels; the widget counts in its own, rounded outwards.
  void Update(FanVisualisation::Changed changed) {
    if (changed.empty()) return update();
    const qreal scale = devicePixelRatioF();
    for (const platform::Rect& r : changed) {
      const int left = static_cast<int>(r.Left / scale), top = static_cast<int>(r.Top / scale);
      const int right = static_cast<int>((r.Right + scale - 1) / scale);
      const int bottom = static_cast<int>((r.Bottom + scale - 1) / scale);
      update(left, top, right - left, bottom - top);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    FanVisualisation* fans = FPlugin.Fans();
    if (event->button() != Qt::LeftButton || fans == nullptr)
      return QWidget::mousePressEvent(event);
    const qreal scale = devicePixelRatioF();
    fans->Click(qRound(event->x() * scale), qRound(event->y() * scale));
  }

 private:
  FanPlugin& FPlugin;
  QRect FShown;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // as FanPlugin
class QtFanPlugin final : public FanPlugin {
 public:
  QtFanPlugin() : FanPlugin(PluginQtOnly) {}
  void* get_qt_widget() override { return Fans() != nullptr ? new FanWidget(*this) : nullptr; }
};
#pragma GCC diagnostic pop

}  // namespace audacious_plugin

// The one symbol Audacious looks up; it refuses the plug-in when the header's API number is not
// one it speaks, before calling anything in it.
__attribute__((visibility("default"))) audacious_plugin::QtFanPlugin aud_plugin_instance;
