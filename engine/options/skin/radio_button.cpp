/*
 * Draws and drives one radio button whose group is every radio button among its host's controls,
 * in the host's order. Mouse presses only mark it pressed, and the release selects it if the
 * pointer is still over it. Every selection goes through SetChecked, which clears the rest of the
 * group and then raises OnClick. The arrow keys move focus and selection to the neighbouring
 * member, wrapping at the ends. Paint reads the pressed, hot and checked state to pick the ring's
 * face and to draw the dot and glow.
 */
#include "engine/options/skin/radio_button.h"

#include <algorithm>

namespace vf::skin {

using platform::Key;
using platform::MouseButton;
using platform::WindowEvent;

TsRadioButton::TsRadioButton(TsControlHost& host, platform::Rect bounds) : TsControl(host, bounds) {
  SkinSection = kRadioButtonSection;
}

// The result includes this button itself, so KeyDown can find its own index in it.
std::vector<TsRadioButton*> TsRadioButton::Group() const {
  std::vector<TsRadioButton*> group;
  for (TsControl* c : Host().Controls())
    if (auto* radio = dynamic_cast<TsRadioButton*>(c)) group.push_back(radio);
  return group;
}

// Unchecking another member re-enters here with false and returns before the loop, so the
// recursion stops after one level and only the newly selected button raises OnClick.
void TsRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  Invalidate();
  if (!value) return;
  for (TsRadioButton* other : Group())
    if (other != this) other->SetChecked(false);
  Raise(OnClick, this);
}

void TsRadioButton::MouseDown(const WindowEvent& event) {
  if (event.Button != MouseButton::Left) return;
  SetFocus();
  FPressed = true;
  FPressedInside = true;
  Invalidate();
}

// The pressed look follows the pointer out of and back into the button, repainting only when it
// crosses the edge.
void TsRadioButton::MouseMove(const WindowEvent& event) {
  if (!FPressed) return;
  const bool inside = Contains(event.Position);
  if (inside != FPressedInside) {
    FPressedInside = inside;
    Invalidate();
  }
}

// A release outside the button selects nothing, and releasing over an already selected one raises
// nothing because SetChecked returns early.
void TsRadioButton::MouseUp(const WindowEvent& event) {
  if (event.Button != MouseButton::Left || !FPressed) return;
  FPressed = false;
  Invalidate();
  if (Contains(event.Position)) SetChecked(true);
}

// Ends a press without selecting, for example when mouse capture is lost.
void TsRadioButton::CancelMode() {
  FPressed = false;
  Invalidate();
}

bool TsRadioButton::KeyDown(const WindowEvent& event) {
  int step = 0;
  switch (event.KeyCode) {
    case Key::Space: SetChecked(true); return true;
    case Key::Left:
    case Key::Up: step = -1; break;
    case Key::Right:
    case Key::Down: step = 1; break;
    default: return false;
  }
  const std::vector<TsRadioButton*> group = Group();
  const auto self = std::find(group.begin(), group.end(), this);
  const int count = static_cast<int>(group.size());
  // Adding count keeps the sum non-negative before the modulo: with 3 buttons, stepping -1 from
  // index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
  const int index = (static_cast<int>(self - group.begin()) + step + count) % count;
  TsRadioButton* next = group[static_cast<std::size_t>(index)];
  // Focus moves first, so the button that raises OnClick is already the focused one.
  next->SetFocus();
  next->SetChecked(true);
  return true;
}

void TsRadioButton::Paint(TPainter& painter, const TSkin& skin, bool showFocus) const {
  const TRadioSection& s = skin.RadioButton;
  const platform::DisplayScale& scale = Scale();
  // The ring and the dot sit on whole pixels, centred by whole pixels, so their edges are as
  // sharp at 150 % as at 100 %.
  const int diameter = scale.Px(14);
  // Integer halving keeps the ring on whole pixels: a 20-pixel-wide control with a 14-pixel ring
  // starts the ring 3 pixels in.
  const int ringLeft = Left() + (Width() - diameter) / 2;
  const int ringTop = Top() + (Height() - diameter) / 2;
  const auto x = static_cast<float>(ringLeft);
  const auto y = static_cast<float>(ringTop);
  const auto d14 = static_cast<float>(diameter);
  const TRectF ring{x, y, d14, d14};
  // Two rings, one line and two lines outside the ring, with the outer one at half the glow alpha
  // so the glow fades outward.
  if (FChecked && s.DotGlowAlpha > 0) {
    const auto near = static_cast<float>(scale.Line(1));
    const auto far = static_cast<float>(scale.Line(2));
    painter.StrokeRound({x - far, y - far, d14 + 2 * far, d14 + 2 * far}, d14, far, s.DotGlow,
                        s.DotGlowAlpha * 0.5f);
    painter.StrokeRound({x - near, y - near, d14 + 2 * near, d14 + 2 * near}, d14, near, s.DotGlow,
                        s.DotGlowAlpha);
  }
  // The pressed face shows only while the pointer is still inside; otherwise the ring is hot or
  // normal.
  const TFace& face = FPressed && FPressedInside ? s.Pressed : (Hot() ? s.Hot : s.Normal);
  painter.Face(ring, d14 / 2, face, static_cast<float>(scale.Line(1)));
  if (FChecked) {
    const int dotSize = scale.Px(6);
    const auto d = static_cast<float>(dotSize);
    const auto inset = static_cast<float>(scale.Line(1));
    const TRectF dot{static_cast<float>(ringLeft + (diameter - dotSize) / 2),
                     static_cast<float>(ringTop + (diameter - dotSize) / 2), d, d};
    // The dot is built in three layers: a top-lit gradient disc, a solid inner disc at 0.6 alpha,
    // and a small highlight offset right of and below the dot's top-left corner.
    painter.FillRound(dot, d / 2, TGradient::Linear(s.DotHighlight, s.Dot));
    painter.FillRound({dot.X + inset, dot.Y + inset, d - 2 * inset, d - 2 * inset}, d,
                      TGradient::Solid(s.Dot), 0.6f);
    painter.FillRound(
        {dot.X + scale.Pxf(1.2f), dot.Y + scale.Pxf(0.8f), scale.Pxf(2.2f), scale.Pxf(2.2f)},
        scale.Pxf(2), TGradient::Solid(s.DotHighlight), 0.9f);
  }
  if (showFocus) painter.DottedRect(BoundsRect(), s.Focus, 0.95f);
}
}  // namespace vf::skin
