// The plug-in for Audacious' Qt 5 interface: the fans in a widget of the player's window.
#include <QMouseEvent>
#include <QWidget>

#include "players/audacious/fan_plugin.h"
#include "players/common/qt_fan_view.h"

namespace audacious_plugin {

class FanWidget final : public QWidget {
 public:
  explicit FanWidget(FanPlugin& plugin) : FPlugin(plugin), FView(*this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (FanVisualisation* fans = FPlugin.Fans())
      fans->OnPicture(this, [this](FanVisualisation::Changed changed) { FView.Update(changed); });
  }
  ~FanWidget() override {
    if (FanVisualisation* fans = FPlugin.Fans()) fans->ViewGone(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { FView.Resized(FPlugin.Fans()); }
  void paintEvent(QPaintEvent*) override { FView.Paint(FPlugin.Fans()); }
  void mousePressEvent(QMouseEvent* event) override {
    if (!FView.Pressed(FPlugin.Fans(), *event)) QWidget::mousePressEvent(event);
  }

 private:
  FanPlugin& FPlugin;
  vf::players::QtFanView FView;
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
