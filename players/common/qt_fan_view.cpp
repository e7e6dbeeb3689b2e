#include "players/common/qt_fan_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace vf::players {

void QtFanView::Resized(FanVisualisation* fans) {
  if (fans == nullptr) return;
  const qreal scale = FWidget.devicePixelRatioF();
  fans->SetArea(qRound(FWidget.width() * scale), qRound(FWidget.height() * scale));
}

void QtFanView::Paint(FanVisualisation* fans) {
  if (fans == nullptr) return;
  QPainter painter(&FWidget);
  const platform::PixelBuffer& picture = fans->Picture();
  if (!picture.Empty()) {
    // Our pixels lie as Qt's 32-bit RGB does on a little-endian machine.
    QImage image(reinterpret_cast<const uchar*>(picture.Row(0)), picture.Width(), picture.Height(),
                 static_cast<qsizetype>(picture.Stride()), QImage::Format_RGB32);
    image.setDevicePixelRatio(FWidget.devicePixelRatioF());
    painter.drawImage(0, 0, image);
  }
  // Where the fans show on the screen, in the player's log: a click there opens their options.
  const QPoint origin = FWidget.mapToGlobal(QPoint(0, 0));
  const QRect shown(origin, QSize(picture.Width(), picture.Height()));
  if (shown != FShown) {
    FShown = shown;
    fans->Log(LogLevel::Info, "Vindelux Fan: area %dx%d at %d,%d", shown.width(), shown.height(),
              shown.x(), shown.y());
  }
}

bool QtFanView::Pressed(FanVisualisation* fans, const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || fans == nullptr) return false;
  const qreal scale = FWidget.devicePixelRatioF();
  fans->Click(qRound(event.x() * scale), qRound(event.y() * scale));
  return true;
}

// Only what changed is painted and goes to the X server: the fans' squares while they turn. The
// rectangles are in device pixels; the widget counts in its own, rounded outwards.
void QtFanView::Update(FanVisualisation::Changed changed) {
  if (changed.empty()) return FWidget.update();
  const qreal scale = FWidget.devicePixelRatioF();
  for (const platform::Rect& r : changed) {
    const int left = static_cast<int>(r.Left / scale), top = static_cast<int>(r.Top / scale);
    const int right = static_cast<int>((r.Right + scale - 1) / scale);
    const int bottom = static_cast<int>((r.Bottom + scale - 1) / scale);
    FWidget.update(left, top, right - left, bottom - top);
  }
}

}  // namespace vf::players
