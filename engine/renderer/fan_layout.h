#pragma once

#include <cstdint>

#include "engine/renderer/geometry.h"

// Where the fans go: the size at which the background is composed before it is scaled to the area,
// and the one or two squares the fans are drawn into. Pure integer arithmetic with a few rounded
// quotients, run once per rebuild.
namespace vf {

struct TCompositionSize {
  std::int32_t OrigWidth = 0;
  std::int32_t OrigHeight = 0;
  friend bool operator==(const TCompositionSize&, const TCompositionSize&) = default;
};

// The aspect ratio of the area with its smaller side equal to the fan image's size (fw x fh).
TCompositionSize CalcCompositionSize(std::int32_t fw, std::int32_t fh, std::int32_t AW,
                                     std::int32_t AH);

// The largest area the scene is built for, in pixels: twice 8K UHD (7680 x 4320), so every display
// sold today and a wall of eight 4K ones fit, while one image of the area stays at 253 MiB. A
// larger area is refused before anything is allocated: Linux grants any request and ends the
// process only when the pages are touched, so a failing allocation is no bound.
inline constexpr std::int64_t kLargestAreaPixels = std::int64_t{2} * 7680 * 4320;
bool IsAreaWithinLimit(std::int32_t AW, std::int32_t AH);
inline constexpr const char* kAreaRefused =
    "an area of more than 66355200 pixels (twice 7680 x 4320) is refused; the picture stays at the "
    "last size";

// The composition size that is actually composed: the one above, shrunk to the same aspect ratio
// when it would hold more than kCompositionBudgetFloor pixels and more than four times the area's
// (or than kLargestAreaPixels, above).
// Only an area far thinner than a fan gets there (100000 x 1 would compose 11900000 x 119); there
// the background is composed at a coarser scale, so a resize costs time in proportion to the area.
inline constexpr std::int64_t kCompositionBudgetFloor = std::int64_t{1} << 21;
TCompositionSize LimitCompositionSize(const TCompositionSize& AOrig, std::int32_t AW,
                                      std::int32_t AH);

struct TFanRects {
  TGPRect R1;  // always present
  TGPRect R2;  // absent when X is -1; then (-1, -1, 1, 1)
};

inline bool IsAbsent(const TGPRect& rect) { return rect.X == -1; }

// The fan squares in an area of AW x AH whose background has the border widths P (in composition
// pixels of a composition OrigWidth x OrigHeight).
TFanRects CalcFanRects(std::int32_t OrigWidth, std::int32_t OrigHeight, const TRect& P,
                       std::int32_t AW, std::int32_t AH);

}  // namespace vf
