/*
 * Turns a value range into thumb and tick positions and turns mouse and key input back into
 * positions. Every change goes through Notify, which repaints and raises OnChange. MouseUp and
 * KeyDown each call Notify once more after a user scroll, even when the position did not change.
 * ThumbRect, ValueX, FirstX and Travel share one geometry, so painting and hit testing agree.
 */
#include "engine/options/skin/track_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vf::skin {

using platform::Key;
using platform::MouseButton;
using platform::WindowEvent;

namespace {
// At 100 %, the thumb is 23 pixels along the channel and 14 across; the ticks sit 3 pixels below
// it. The whole group is centred in the control's height. Every length grows with the scale.
constexpr int kThumbHeight = 14;
// The group is the 14-pixel thumb, the 3-pixel gap and the 4-pixel longest tick: 14 + 3 + 4 = 21.
constexpr int kGroupHeight = 21;
constexpr int kSideMargin = 4;
}  // namespace

// A max below min collapses the range to min alone: with min 5 and max 2 the range is [5, 5] and
// the position is 5.
TsTrackBar::TsTrackBar(TsControlHost& host, platform::Rect bounds, int min, int max, int position)
    : TsControl(host, bounds),
      FMin(min),
      FMax(std::max(min, max)),
      FPosition(std::clamp(position, min, std::max(min, max))) {
  SkinSection = kTrackBarSection;
}

int TsTrackBar::Clamp(int value) const { return std::clamp(value, FMin, FMax); }

void TsTrackBar::Notify() {
  Invalidate();
  Raise(OnChange, this);
}

// Unchanged values raise nothing here. Scroll below behaves the same, and the extra
// end-of-tracking notification comes from its callers.
void TsTrackBar::SetPosition(int value) {
  value = Clamp(value);
  if (value == FPosition) return;
  FPosition = value;
  Notify();
}

void TsTrackBar::Scroll(int target) {
  target = Clamp(target);
  if (target != FPosition) {
    FPosition = target;
    Notify();
  }
}

// A control 31 pixels high at 100 % puts the thumb top 5 pixels down: (31 - 21) / 2.
int TsTrackBar::Top0() const { return Top() + (Height() - Scale().Px(kGroupHeight)) / 2; }

double TsTrackBar::FirstX() const {
  return Left() + Scale().Px(kSideMargin) + Scale().Px(kThumbLength) / 2.0;
}

// At 100 % a 131-pixel-wide control gives 131 - 8 - 23 = 100 pixels of travel.
double TsTrackBar::Travel() const {
  return Width() - 2 * Scale().Px(kSideMargin) - Scale().Px(kThumbLength);
}

// With range 0..10, Left 0 and width 131, FirstX is 15.5 and the travel is 100, so value 5 maps to
// floor(65.5) = 65. An empty range puts every value at the minimum's x.
int TsTrackBar::ValueX(int value) const {
  const double first = FirstX();
  const double travel = Travel();
  const double t = FMax == FMin ? 0.0 : static_cast<double>(value - FMin) / (FMax - FMin);
  return static_cast<int>(std::floor(first + t * travel));
}

platform::Rect TsTrackBar::ThumbRect() const {
  const int length = Scale().Px(kThumbLength);
  // 23 / 2 is 11, so the thumb at centre 65 spans x 54 to 77.
  const int left = ValueX(FPosition) - length / 2;
  return {left, Top0(), left + length, Top0() + Scale().Px(kThumbHeight)};
}

void TsTrackBar::MouseDown(const WindowEvent& event) {
  if (event.Button != MouseButton::Left) return;
  SetFocus();
  const platform::Rect thumb = ThumbRect();
  // The grab test checks only x, so a press above or below the thumb within the control still
  // grabs it.
  if (event.Position.X >= thumb.Left && event.Position.X < thumb.Right) {
    FTracking = TTracking::Thumb;
    // The grab offset keeps the thumb from jumping so its centre under the pointer.
    FGrabOffset = event.Position.X - ValueX(FPosition);
    Invalidate();
    return;
  }
  FTracking = TTracking::Page;
  // A press beside the thumb steps one page toward the press and sets Page tracking, so the
  // release adds the end-of-tracking notification.
  Scroll(FPosition + (event.Position.X < thumb.Left ? -PageSize : PageSize));
}

void TsTrackBar::MouseMove(const WindowEvent& event) {
  const platform::Rect thumb = ThumbRect();
  const bool overThumb = event.Position.X >= thumb.Left && event.Position.X < thumb.Right &&
                         event.Position.Y >= thumb.Top && event.Position.Y < thumb.Bottom;
  if (overThumb != FThumbHot) {
    FThumbHot = overThumb;
    Invalidate();
  }
  if (FTracking != TTracking::Thumb) return;
  const double first = FirstX();
  const double travel = Travel();
  // Using the earlier geometry with a grab offset of 0, a pointer at x 40 gives t = 0.245, so 2.45
  // rounds to 2. Clamp absorbs pointer positions past either end, and zero travel pins the value
  // to the minimum.
  const double t = travel <= 0 ? 0.0 : (event.Position.X - FGrabOffset - first) / travel;
  const int value = Clamp(FMin + static_cast<int>(std::lround(t * (FMax - FMin))));
  if (value != FPosition) {
    FPosition = value;
    Notify();
  }
}

void TsTrackBar::MouseUp(const WindowEvent& event) {
  if (event.Button != MouseButton::Left || FTracking == TTracking::None) return;
  // Tracking is reset before notifying, so a second release does nothing. A thumb drag ends with
  // two notifications and a page press with one.
  const TTracking was = std::exchange(FTracking, TTracking::None);
  if (was == TTracking::Thumb) Notify();  // the thumb's final position
  Notify();                               // the end of tracking
}

// Ends tracking silently, with no end-of-tracking notification.
void TsTrackBar::CancelMode() {
  FTracking = TTracking::None;
  Invalidate();
}

bool TsTrackBar::KeyDown(const WindowEvent& event) {
  switch (event.KeyCode) {
    case Key::Left:
    case Key::Up: Scroll(FPosition - LineSize); break;
    case Key::Right:
    case Key::Down: Scroll(FPosition + LineSize); break;
    case Key::PageUp: Scroll(FPosition - PageSize); break;
    case Key::PageDown: Scroll(FPosition + PageSize); break;
    case Key::Home: Scroll(FMin); break;
    case Key::End: Scroll(FMax); break;
    default: return false;
  }
  // This runs for every handled key, so Home at the minimum still raises OnChange once.
  Notify();  // the end of tracking
  return true;
}

void TsTrackBar::Paint(TPainter& painter, const TSkin& skin, bool showFocus) const {
  const TTrackSection& s = skin.TrackBar;
  const platform::DisplayScale& scale = Scale();
  const int line = scale.Line(1);
  const platform::Rect thumb = ThumbRect();
  // The channel is 5 pixels high at 100 %, centred on the thumb, its top on a whole pixel.
  const int channelHeight = scale.Px(5);
  // At 100 % (14 - 5 + 1) / 2 = 5 puts the 5-pixel channel on thumb rows 5 to 9, centred.
  const auto channelY = static_cast<float>(thumb.Top + (thumb.Height() - channelHeight + 1) / 2);
  const auto channelH = static_cast<float>(channelHeight);
  const float channelRadius = channelH / 2;
  const auto channelLeft = static_cast<float>(Left() + scale.Px(kSideMargin));
  const auto channelWidth = static_cast<float>(Width() - 2 * scale.Px(kSideMargin));
  const TRectF channel{channelLeft, channelY, channelWidth, channelH};
  painter.FillRound(channel, channelRadius, s.Channel);
  const float filled = static_cast<float>(ValueX(FPosition)) - channelLeft;
  // Only the part left of the thumb's centre is filled. The border is stroked after both fills so
  // it stays on top.
  if (filled > 0)
    painter.FillRound({channelLeft, channelY, filled, channelH}, channelRadius, s.ChannelFilled);
  painter.StrokeRound(channel, channelRadius, static_cast<float>(line), s.ChannelBorder);

  // A tick per value below the thumb, the first and last a little longer.
  const int tickTop = thumb.Bottom + scale.Px(3);
  // One tick per integer value, so the loop runs once for every value in the range.
  for (int v = FMin; v <= FMax; ++v) {
    const int length = scale.Px(v == FMin || v == FMax ? 4 : 3);
    painter.Fill({ValueX(v), tickTop, ValueX(v) + line, tickTop + length}, s.Tick);
  }

  // The pressed face shows only while the thumb is dragged; the hot face needs the pointer over
  // the thumb itself, not just the control.
  const TFace& face =
      FTracking == TTracking::Thumb ? s.ThumbPressed : (Hot() && FThumbHot ? s.ThumbHot : s.Thumb);
  painter.Face(TRectF::From(thumb), scale.Pxf(static_cast<float>(s.ThumbRadius)), face,
               static_cast<float>(line));
  if (s.GripAlpha > 0) {
    const int cx = ValueX(FPosition);
    const int inset = scale.Px(4);
    // Three ribs sit at the thumb's centre and 3 pixels to each side, inset 4 pixels from its top
    // and bottom.
    for (int dx : {-3, 0, 3})
      painter.Fill(
          {cx + scale.Px(dx), thumb.Top + inset, cx + scale.Px(dx) + line, thumb.Bottom - inset},
          s.Grip, s.GripAlpha);
  }
  if (showFocus) painter.DottedRect(BoundsRect(), s.Focus, 0.95f, line);
}
}  // namespace vf::skin
