#pragma once

#include <QRect>

#include "players/common/fan_visualisation.h"

class QMouseEvent;
class QWidget;

// The fans in a Qt widget of the player's, whichever player made it: the picture painted sharp at
// the display's scale, only the changed rectangles handed to Qt, the area sized in device pixels
// and a left click opening the options. The widget calls these from its own event handlers.
namespace vf::players {

class QtFanView {
 public:
  explicit QtFanView(QWidget& widget) : FWidget(widget) {}

  // The widget's events, for the fans it shows (none once the player let them go).
  void Resized(FanVisualisation* fans);
  void Paint(FanVisualisation* fans);
  // Whether the press was ours: a left click on the fans.
  bool Pressed(FanVisualisation* fans, const QMouseEvent& event);
  // What the fans tell a view after each picture.
  void Update(FanVisualisation::Changed changed);

 private:
  QWidget& FWidget;
  QRect FShown;
};

}  // namespace vf::players
