/*
 * Paints a window's surface from the current look's form section and builds a move filter that
 * snaps the window to its work area. A provider attaches to its manager on construction and
 * detaches on destruction, and the manager calls SkinChanged on each attached provider when the
 * skin switches.
 */
#include "engine/options/skin/skin_provider.h"

#include <cstdlib>

#include "engine/options/skin/internal_skins.h"

namespace vf::skin {

// Attach here and Detach in the destructor keep the manager's list limited to live providers.
TsSkinProvider::TsSkinProvider(TsSkinManager& manager, std::function<void()> onSkinChanged)
    : FManager(&manager), FOnSkinChanged(std::move(onSkinChanged)) {
  FManager->Attach(this);
}

TsSkinProvider::~TsSkinProvider() {
  if (FManager != nullptr) FManager->Detach(this);
}

void TsSkinProvider::SkinChanged() {
  if (FOnSkinChanged) FOnSkinChanged();
}

// FManager is null after the manager is destroyed, so the provider falls back to the plain look.
const TSkin& TsSkinProvider::Look() const {
  return FManager != nullptr ? FManager->CurrentLook() : PlainLook();
}

// Later layers paint over earlier ones, and the corner clear comes last so nothing drawn
// afterwards lands in the transparent corners.
void TsSkinProvider::PaintForm(TPainter& painter, int width, int height,
                               const platform::DisplayScale& scale) const {
  const TFormSection& s = Look().Form;
  const int line = scale.Line(1);
  const auto edge = static_cast<float>(line);
  const TRectF all{0, 0, static_cast<float>(width), static_cast<float>(height)};
  painter.FillRound(all, 0, s.Background);
  const int band = scale.Px(30);
  if (s.HeaderBandAlpha > 0)
    painter.FillRound({0, static_cast<float>(height - band), all.W, static_cast<float>(band)}, 0,
                      s.HeaderBand, s.HeaderBandAlpha);
  if (s.DividerAlpha > 0) {
    const int column = scale.Px(136);
    // The column divider runs down at x 136 from y 10 to 74 at 100 %. The second line sits one
    // line above the header band, inset 10 pixels from each side.
    painter.Fill({column, scale.Px(10), column + line, scale.Px(74)}, s.Divider, s.DividerAlpha);
    const int bandTop = height - band - line;
    painter.Fill({scale.Px(10), bandTop, width - scale.Px(10), bandTop + line}, s.Divider,
                 s.DividerAlpha);
  }
  // Scanlines of the display's own pixels: one dark line in every two at 100 %, the pattern's
  // period and lines growing with the scale.
  if (s.ScanlineAlpha > 0) {
    const int period = scale.Px(2);
    // At 100 % the period is 2 and a line is 1, so rows 1, 3, 5, and so on are darkened.
    for (int y = period - line; y < height; y += period)
      painter.Fill({0, y, width, y + line}, {0, 0, 0}, s.ScanlineAlpha);
  }
  const float radius = scale.Pxf(static_cast<float>(s.CornerRadius));
  // The inset stroke uses a radius smaller by one line so it follows the outer curve.
  if (s.InnerBorderAlpha > 0)
    painter.StrokeRound(all.Inset(edge), radius - edge, edge, s.InnerBorder, s.InnerBorderAlpha);
  // A square window whose border matches the top background colour gets no border stroke.
  if (s.CornerRadius > 0 || s.Border != s.Background.At(0))
    painter.StrokeRound(all, radius, edge, s.Border);
  // The corners outside the rounded edge take the window's transparent colour.
  if (s.CornerRadius > 0) painter.ClearOutsideRound(all, radius, {255, 0, 255});
}

// Each axis moves at most one edge, and the whole rectangle shifts, so the size is kept: with
// distance 10, a work-area left of 0 and a proposed left of 7, dx is -7.
platform::Rect TsSkinProvider::Snap(const platform::Rect& proposed, const platform::Rect& workArea,
                                    int distance) {
  int dx = 0, dy = 0;
  if (std::abs(proposed.Left - workArea.Left) < distance)
    dx = workArea.Left - proposed.Left;
  else if (std::abs(proposed.Right - workArea.Right) < distance)
    dx = workArea.Right - proposed.Right;
  if (std::abs(proposed.Top - workArea.Top) < distance)
    dy = workArea.Top - proposed.Top;
  else if (std::abs(proposed.Bottom - workArea.Bottom) < distance)
    dy = workArea.Bottom - proposed.Bottom;
  return {proposed.Left + dx, proposed.Top + dy, proposed.Right + dx, proposed.Bottom + dy};
}

// The distance is scaled once when the filter is made, so a later scale change needs a new filter.
// The work area is looked up again for every proposed rectangle.
platform::MoveFilter TsSkinProvider::SnapFilter(
    std::function<platform::Rect(const platform::Rect&)> workAreaOf,
    const platform::DisplayScale& scale) const {
  if (!ScreenSnap) return {};
  return [distance = scale.Px(SnapDistance),
          workAreaOf = std::move(workAreaOf)](const platform::Rect& proposed) {
    return Snap(proposed, workAreaOf(proposed), distance);
  };
}

}  // namespace vf::skin
