/*
 * A push button of the skinned options window. Mouse and key input move its pressed state and
 * raise OnClick, and Paint draws it from the skin's button section. A left press starts the
 * pressed state, MouseMove tracks whether the pointer is still inside so the face can change while
 * dragging, and only a left release inside clicks. Space or Enter clicks at once and reports the
 * key as handled.
 */
#include "engine/options/skin/bit_btn.h"

namespace vf::skin {

using platform::Key;
using platform::MouseButton;
using platform::WindowEvent;

TsBitBtn::TsBitBtn(TsControlHost& host, platform::Rect bounds, std::u16string caption,
                   platform::FontSpec font)
    : TsControl(host, bounds), FCaption(std::move(caption)), FFont(std::move(font)) {
  SkinSection = kButtonSection;
}

void TsBitBtn::Click() { Raise(OnClick, this); }

void TsBitBtn::MouseDown(const WindowEvent& event) {
  // Only the left button presses it, and the press also takes the focus.
  if (event.Button != MouseButton::Left) return;
  SetFocus();
  FPressed = true;
  FPressedInside = true;
  Invalidate();
}

void TsBitBtn::MouseMove(const WindowEvent& event) {
  if (!FPressed) return;
  const bool inside = Contains(event.Position);
  // A repaint happens only when the pointer crosses the button's edge.
  if (inside != FPressedInside) {
    FPressedInside = inside;
    Invalidate();
  }
}

void TsBitBtn::MouseUp(const WindowEvent& event) {
  // A release without an earlier press does nothing. The pressed state is cleared before Click, so
  // a handler sees the button released.
  if (event.Button != MouseButton::Left || !FPressed) return;
  FPressed = false;
  Invalidate();
  if (Contains(event.Position)) Click();
}

// A cancelled press ends without a click.
void TsBitBtn::CancelMode() {
  FPressed = false;
  Invalidate();
}

bool TsBitBtn::KeyDown(const WindowEvent& event) {
  if (event.KeyCode != Key::Space && event.KeyCode != Key::Enter) return false;
  Click();
  return true;
}

void TsBitBtn::Paint(TPainter& painter, const TSkin& skin, bool showFocus) const {
  const TButtonSection& s = skin.Button;
  const platform::DisplayScale& scale = Scale();
  const int line = scale.Line(1);
  const bool down = Down();
  // The pressed face wins over the hot one.
  const TFace& face = down ? s.Pressed : (Hot() ? s.Hot : s.Normal);
  const TRectF body = TRectF::From(BoundsRect());
  painter.Face(body, scale.Pxf(static_cast<float>(s.Radius)), face, static_cast<float>(line));
  platform::FontSpec font = scale.Font(FFont);
  font.Bold = font.Bold || s.BoldCaption;
  // With a line of 1, the caption box moves one pixel right and one pixel down.
  const int shift = down ? line : 0;  // the caption sinks with the pressed face
  const platform::Rect box{Left() + shift, Top() + shift, Left() + Width() + shift,
                           Top() + Height() + shift};
  if (s.TextShadowAlpha > 0) {
    const platform::Rect shadow{box.Left, box.Top + line, box.Right, box.Bottom + line};
    // The shadow text is drawn onto the target and then mixed with the copy taken before it, with
    // weight 1 - TextShadowAlpha, over the shadow box only.
    platform::PixelBuffer before = painter.Target();
    painter.Text(shadow, font, FCaption, s.TextShadow, platform::TextAlign::Center);
    painter.MixWith(before, shadow, 1 - s.TextShadowAlpha);
  }
  painter.Text(box, font, FCaption, s.Text, platform::TextAlign::Center);
  if (showFocus) {
    // The focus rectangle sits 3 pixels inside the edges, scaled with the display.
    const int inset = scale.Px(3);
    const platform::Rect inner{Left() + inset, Top() + inset, Left() + Width() - inset,
                               Top() + Height() - inset};
    painter.DottedRect(inner, s.Focus, 0.9f, line);
  }
}
}  // namespace vf::skin
