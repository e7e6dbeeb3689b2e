/*
 * Draws in software into the target PixelBuffer, and every pixel write goes through Blend, which
 * mixes a colour into one pixel by an alpha and leaves the pixel opaque. Rounded shapes come from
 * a signed distance measured at each pixel centre, which Coverage turns into a one-pixel
 * antialiased edge. FillRound, StrokeRound and Face share that scan, and gradients are sampled
 * once per row.
 */
#include "engine/options/skin/painter.h"

#include <algorithm>
#include <cmath>

namespace vf::skin {
namespace {

TColor Lerp(TColor a, TColor b, float t) {
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(
        std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
  };
  return {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B)};
}

// Signed distance from a point to a rounded rectangle's edge: negative inside.
float RoundDistance(const TRectF& r, float radius, float px, float py) {
  const float hx = r.W / 2, hy = r.H / 2;
  // The radius is limited to half the shorter side. For a 20 by 10 rectangle at 0,0, a radius of 8
  // becomes 5, and the centre point (10, 5) gives qx -5, qy 0 and a distance of -5.
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  const float qx = std::fabs(px - (r.X + hx)) - (hx - radius);
  const float qy = std::fabs(py - (r.Y + hy)) - (hy - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage is a one-pixel ramp: a centre exactly on the edge is half covered, one 0.5 or more
// inside is fully covered, and one 0.5 or more outside is not covered at all.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

TColor TGradient::At(float t) const {
  if (Count <= 1) return Stops[0].Color;
  if (t <= Stops[0].At) return Stops[0].Color;
  for (int i = 1; i < Count; ++i) {
    if (t <= Stops[i].At) {
      // Stops are searched in order, so their positions must rise. Two stops at the same position
      // give a hard step to the later colour.
      const float span = Stops[i].At - Stops[i - 1].At;
      return span <= 0 ? Stops[i].Color
                       : Lerp(Stops[i - 1].Color, Stops[i].Color, (t - Stops[i - 1].At) / span);
    }
  }
  return Stops[Count - 1].Color;
}

void TPainter::Blend(int x, int y, TColor color, float alpha) {
  // Pixels off the buffer and non-positive alphas are ignored. As a worked case, under 100 and
  // over 200 at alpha 0.25 give 125.
  if (x < 0 || y < 0 || x >= FTarget.Width() || y >= FTarget.Height() || alpha <= 0) return;
  platform::Pixel32& p = FTarget.At(x, y);
  const float a = std::min(alpha, 1.0f);
  auto mix = [a](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>(std::lround(
        static_cast<float>(under) + (static_cast<float>(over) - static_cast<float>(under)) * a));
  };
  p.r = mix(p.r, color.R);
  p.g = mix(p.g, color.G);
  p.b = mix(p.b, color.B);
  p.a = 255;
}

// The weight is how much of the saved picture comes back. The label passes 1 - shadowAlpha, so a
// shadow alpha of 0.7 restores 30 % of the old pixels and keeps 70 % of the shadow.
void TPainter::MixWith(const platform::PixelBuffer& before, const platform::Rect& r, float weight) {
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, FTarget.Height()); ++y) {
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, FTarget.Width()); ++x) {
      const platform::Pixel32& old = before.At(x, y);
      Blend(x, y, {old.r, old.g, old.b}, weight);
    }
  }
}

void TPainter::Fill(const platform::Rect& r, TColor color, float alpha) {
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, FTarget.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, FTarget.Width()); ++x)
      Blend(x, y, color, alpha);
}

template <typename Shade>
void TPainter::Shape(const TRectF& r, float radius, Shade shade) {
  // The scan covers the box plus one pixel on each side for the antialiased fringe, clipped to the
  // buffer.
  const int x0 = std::max(0, static_cast<int>(std::floor(r.X)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(r.Y)) - 1);
  const int x1 = std::min(FTarget.Width(), static_cast<int>(std::ceil(r.X + r.W)) + 1);
  const int y1 = std::min(FTarget.Height(), static_cast<int>(std::ceil(r.Y + r.H)) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      shade(x, y,
            RoundDistance(r, radius, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

void TPainter::FillRound(const TRectF& r, float radius, const TGradient& fill, float alpha) {
  // An empty rectangle draws nothing, which also keeps a zero r.H out of the divisor below. Since
  // t is 0 at the top edge, with r.Y 10 and r.H 20 row 14 samples the gradient at 0.225.
  if (r.W <= 0 || r.H <= 0) return;
  Shape(r, radius, [&](int x, int y, float d) {
    const float c = Coverage(d);
    if (c > 0) Blend(x, y, fill.At((static_cast<float>(y) + 0.5f - r.Y) / r.H), c * alpha);
  });
}

void TPainter::StrokeRound(const TRectF& r, float radius, float width, TColor color, float alpha) {
  if (r.W <= 0 || r.H <= 0) return;
  Shape(r, radius, [&](int x, int y, float d) {
    // Inside the outer edge and outside the inner edge, `width` further in.
    const float c = Coverage(d) - Coverage(d + width);
    if (c > 0) Blend(x, y, color, c * alpha);
  });
}

void TPainter::Face(const TRectF& r, float radius, const TFace& face, float line) {
  FillRound(r, radius, face.Fill);
  if (face.HighlightAlpha > 0) {
    // The lit edge: a stroke just inside the border, kept to the upper half and fading downwards.
    const TRectF inner = r.Inset(line);
    Shape(inner, std::max(0.0f, radius - line), [&](int x, int y, float d) {
      const float c = Coverage(d) - Coverage(d + line);
      // The fade falls from 1 at the inner top to 0 at 60 % of the inner height; with inner.H 10,
      // the row 3 pixels down gets 1 - 3.5 / 6, about 0.42.
      const float fade = std::clamp(
          1.0f - (static_cast<float>(y) + 0.5f - inner.Y) / (inner.H * 0.6f), 0.0f, 1.0f);
      if (c > 0 && fade > 0) Blend(x, y, face.Highlight, c * fade * face.HighlightAlpha);
    });
  }
  StrokeRound(r, radius, line, face.Border);
}

// A distance of 0.5 or more is exactly where Coverage reaches 0, so the key colour touches only
// pixels that the shape never covers.
void TPainter::ClearOutsideRound(const TRectF& r, float radius, TColor color) {
  // Only fully outside pixels take the key colour: a blended key colour would not be cut out and
  // would show as a pink fringe.
  for (int y = 0; y < FTarget.Height(); ++y)
    for (int x = 0; x < FTarget.Width(); ++x)
      if (RoundDistance(r, radius, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) >=
          0.5f)
        Blend(x, y, color, 1);
}

void TPainter::DottedRect(const platform::Rect& r, TColor color, float alpha, int dot) {
  // Square dots of `dot` pixels, every other one drawn, along the inside of the rectangle.
  auto square = [&](int x, int y) { Fill({x, y, x + dot, y + dot}, color, alpha); };
  for (int x = r.Left; x + dot <= r.Right; x += dot) {
    // Parity counts dots from the left edge: with dot 2 from Left 0 to Right 10, squares are drawn
    // at x 0, 4 and 8. Any remainder narrower than a dot is left blank.
    if (((x - r.Left) / dot & 1) == 0) {
      square(x, r.Top);
      square(x, r.Bottom - dot);
    }
  }
  // The side columns start one dot down and stop one dot short of the bottom, because the top and
  // bottom rows already drew the corner squares.
  for (int y = r.Top + dot; y + dot <= r.Bottom - dot; y += dot) {
    if (((y - r.Top) / dot & 1) == 0) {
      square(r.Left, y);
      square(r.Right - dot, y);
    }
  }
}

void TPainter::Text(const platform::Rect& box, const platform::FontSpec& font,
                    std::u16string_view text, TColor color, platform::TextAlign align) {
  platform::DrawText(FTarget, box, font, text, {color.R, color.G, color.B}, align);
}

}  // namespace vf::skin
