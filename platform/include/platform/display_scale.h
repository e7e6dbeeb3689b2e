#pragma once

#include <algorithm>

#include "platform/api.h"
#include "platform/font.h"
#include "platform/window.h"

// The display scale of a window: one factor, read from the monitor the window is on, by which
// every length laid out for 96 dots per inch (100 %) grows when the window is laid out. Lengths
// become whole device pixels, so edges stay on pixel boundaries at fractional scales, and at 100 %
// every length is exactly the one laid out.
namespace platform {

class DisplayScale {
 public:
  static constexpr int kBaseDpi = 96;

  constexpr DisplayScale() = default;
  // Dots per inch; anything outside what displays use (25 % to 1000 %) counts as 100 %.
  constexpr explicit DisplayScale(int dpi) : FDpi(dpi >= 24 && dpi <= 960 ? dpi : kBaseDpi) {}

  constexpr int Dpi() const { return FDpi; }
  constexpr int Percent() const { return (FDpi * 100 + kBaseDpi / 2) / kBaseDpi; }
  constexpr float Factor() const { return static_cast<float>(FDpi) / kBaseDpi; }

  // A length (size, offset, distance), rounded to the nearest device pixel, halves away from 0.
  constexpr int Px(int length) const {
    const int magnitude = length < 0 ? -length : length;
    const int scaled = (magnitude * FDpi * 2 + kBaseDpi) / (2 * kBaseDpi);
    return length < 0 ? -scaled : scaled;
  }
  // A length that need not be whole (a radius, a sub-pixel offset of a curve).
  constexpr float Pxf(float length) const { return length * Factor(); }
  // A line's width: whole pixels and at least one, thickening only from 175 % on, so that a
  // border stays one crisp line at 125 and 150 %.
  constexpr int Line(int width) const {
    return std::max(1, (width * FDpi + kBaseDpi / 4) / kBaseDpi);
  }
  // A box laid out at 100 % by its corner and size, each scaled on its own: boxes of one size
  // stay of one size, whatever their place.
  constexpr Rect Box(const Rect& laidOut) const {
    const int left = Px(laidOut.Left);
    const int top = Px(laidOut.Top);
    return {left, top, left + Px(laidOut.Right - laidOut.Left),
            top + Px(laidOut.Bottom - laidOut.Top)};
  }
  // The font at the scaled size: drawn at that size, never a stretched bitmap.
  FontSpec Font(FontSpec font) const {
    font.HeightPx = Px(font.HeightPx);
    return font;
  }

  friend constexpr bool operator==(const DisplayScale&, const DisplayScale&) = default;

 private:
  int FDpi = kBaseDpi;
};

// The scale of the monitor at a point of the screen. Windows: the monitor's effective DPI where
// the system has per-monitor scales, else the system's DPI. Elsewhere: the X server's Xft.dpi
// resource, which desktops set for their scale; 96 without one or without a display.
VF_PLATFORM_API DisplayScale DisplayScaleAt(Point screenPoint);

}  // namespace platform
