/*
 * Turns a background skin into a bitmap: the constructor and SetBackIndex load the nine parts and
 * record the edge padding, and SetSize stores the composition and target sizes and then composes
 * into FBack. Composing either writes grey levels from the texture module straight at the target
 * size, or has PlanComposition lay the parts out on a work bitmap of the composition size, which
 * StretchDrawBitmap then scales into FBack. PartLayouts and PartAt map the named fields of
 * TFanParts to the slot-indexed form the planner uses, so both must follow TPartSlot's order.
 * SetIsGdiPlus recreates every part, because a part's image path is fixed when it is created.
 */
#include "engine/renderer/fan_background.h"

#include <algorithm>
#include <vector>

#include "platform/imaging.h"
#include "engine/textures/background_textures.h"

namespace vf {

namespace {

namespace gp = platform::gdiplus;

// The first present name of a part decides its placement; the later ones are not tried.
TTypePos LoadFirstOf(TFanGraphic& part, std::span<const TPartName> names, std::int32_t index) {
  // Each name's format is filled with the background index, and the placement paired with the
  // first name that loads is returned; when none loads, the part gets tpNone.
  for (const auto& name : names)
    if (TryLoadPart(part, FormatName(name.Format, {index}))) return name.Pos;
  return TTypePos::tpNone;
}

// Grey levels, one per pixel, written into a surface of their size as opaque grey, a band of rows
// at a time so the pixels pass through little memory.
void WriteGreyLevels(const std::vector<std::uint8_t>& ALevels, platform::Surface& ADest) {
  // For a 100-row surface the bands are 64 rows and then min(64, 100 - 64) = 36 rows.
  constexpr int kBandRows = 64;
  const int width = ADest.Width();
  for (int top = 0; top < ADest.Height(); top += kBandRows) {
    platform::PixelBuffer band(width, std::min(kBandRows, ADest.Height() - top));
    for (int y = 0; y < band.Height(); ++y) {
      // ALevels is read row by row, one level per pixel, so it must hold at least Width times
      // Height entries; the row offset is computed in size_t.
      const std::uint8_t* level = &ALevels[static_cast<std::size_t>(top + y) * width];
      platform::Pixel32* row = band.Row(y);
      // The level goes into the first three fields and 255 into the last, so every written pixel
      // is opaque.
      for (int x = 0; x < width; ++x) row[x] = {level[x], level[x], level[x], 255};
    }
    // Each band is written back at its own top row, so the bands tile the surface without
    // overlapping.
    platform::WritePixels(ADest.DC(), 0, top, band);
  }
}

}  // namespace

// FIsGdiPlus is set in the initializer because SetBackIndex creates the parts with it; OrigWidth
// and OrigHeight stay 0 here, and GPRect holds only the target size.
TFanBackground::TFanBackground(std::int32_t ABackIndex, std::int32_t AWidth, std::int32_t AHeight,
                               bool AIsGdiPlus)
    : FIsGdiPlus(AIsGdiPlus) {
  FInfo.BackCount = CountBackgrounds();
  FInfo.BackIndex = ABackIndex;
  FInfo.GPRect = MakeGPRect(0, 0, AWidth, AHeight);
  SetBackIndex(ABackIndex);
}

// The vf:: qualifier is needed because inside the class an unqualified name would find this static
// member and call itself.
std::int32_t TFanBackground::CountBackgrounds() { return vf::CountBackgrounds(); }

void TFanBackground::SetSize(std::int32_t AOrigWidth, std::int32_t AOrigHeight, std::int32_t AWidth,
                             std::int32_t AHeight) {
  // Both sizes are stored before ComposeBack reads them, and composing runs even when they are
  // unchanged.
  FInfo.OrigWidth = AOrigWidth;
  FInfo.OrigHeight = AOrigHeight;
  FInfo.GPRect.Width = AWidth;
  FInfo.GPRect.Height = AHeight;
  ComposeBack();
}

// CreateParts replaces all nine graphics before loading, so no part of the previous background
// survives a skin that lacks it; the padding is then taken from the new edges.
void TFanBackground::SetBackIndex(std::int32_t Value) {
  FInfo.BackIndex = Value;
  CreateParts();
  LoadParts();
  FInfo.OrigPadding = PaddingOf(PartLayouts());
}

// The parts are rebuilt under the new image path, then composed at the sizes stored by the last
// SetSize.
void TFanBackground::SetIsGdiPlus(bool Value) {
  FIsGdiPlus = Value;
  SetBackIndex(FInfo.BackIndex);
  ComposeBack();
}

void TFanBackground::CreateParts() {
  auto make = [this] { return TFanGraphic::Create(FIsGdiPlus); };
  // Aggregate initialization follows the field order of TFanParts, a graphic or a placement in
  // turn; every placement starts as tpNone until LoadParts sets it.
  FFanParts =
      TFanParts{make(), TTypePos::tpNone, make(),           make(),          make(),
                make(), make(),           TTypePos::tpNone, make(),          TTypePos::tpNone,
                make(), TTypePos::tpNone, make(),           TTypePos::tpNone};
}

void TFanBackground::LoadParts() {
  const std::int32_t n = FInfo.BackIndex;
  auto& p = FFanParts;
  p.PosCentr = LoadFirstOf(*p.Centr, kCentrNames, n);
  // Corners have a single name and no placement; their load result is not checked, so a corner
  // that is not found stays as freshly created.
  TryLoadPart(*p.TopLeft, FormatName(kTopLeftName, {n}));
  TryLoadPart(*p.TopRight, FormatName(kTopRightName, {n}));
  TryLoadPart(*p.BottomLeft, FormatName(kBottomLeftName, {n}));
  TryLoadPart(*p.BottomRight, FormatName(kBottomRightName, {n}));
  p.PosTopLeftRight = LoadFirstOf(*p.TopLeftRight, kTopLeftRightNames, n);
  p.PosBottomLeftRight = LoadFirstOf(*p.BottomLeftRight, kBottomLeftRightNames, n);
  p.PosLeftTopBottom = LoadFirstOf(*p.LeftTopBottom, kLeftTopBottomNames, n);
  p.PosRightTopBottom = LoadFirstOf(*p.RightTopBottom, kRightTopBottomNames, n);
}

// The final return after the switch covers values outside the enumeration.
TFanGraphic& TFanBackground::PartAt(TPartSlot slot) const {
  const auto& p = FFanParts;
  switch (slot) {
    case TPartSlot::Centr: return *p.Centr;
    case TPartSlot::TopLeftRight: return *p.TopLeftRight;
    case TPartSlot::BottomLeftRight: return *p.BottomLeftRight;
    case TPartSlot::LeftTopBottom: return *p.LeftTopBottom;
    case TPartSlot::RightTopBottom: return *p.RightTopBottom;
    case TPartSlot::TopLeft: return *p.TopLeft;
    case TPartSlot::TopRight: return *p.TopRight;
    case TPartSlot::BottomLeft: return *p.BottomLeft;
    case TPartSlot::BottomRight: return *p.BottomRight;
  }
  return *p.Centr;
}

TPartLayouts TFanBackground::PartLayouts() const {
  const auto& p = FFanParts;
  TPartLayouts layouts;
  // Listed in TPartSlot order, so index 3 is LeftTopBottom's placement; the four corners are
  // always tpNone.
  const TTypePos kinds[kPartSlotCount] = {
      p.PosCentr,         p.PosTopLeftRight,   p.PosBottomLeftRight,
      p.PosLeftTopBottom, p.PosRightTopBottom, TTypePos::tpNone,
      TTypePos::tpNone,   TTypePos::tpNone,    TTypePos::tpNone};
  for (std::size_t i = 0; i < kPartSlotCount; ++i) {
    const TFanGraphic& part = PartAt(static_cast<TPartSlot>(i));
    layouts[i] = TPartLayout{part.Width(), part.Height(), kinds[i]};
  }
  return layouts;
}

// The textured backgrounds are drawn afresh at the area's size wherever the area is larger than
// their embedded image, so they are as fine there as the image is at its own size. That holds for
// the shipped images: a stretched centre that is the texture at its design size, and no other part.
bool TFanBackground::DrawsTexture() const {
  // An index outside the texture range never takes the texture path.
  if (FInfo.BackIndex < 0 || FInfo.BackIndex >= textures::kTextureCount) return false;
  const textures::DesignSize design = textures::TextureDesignSize(FInfo.BackIndex);
  const TFanGraphic& centre = *FFanParts.Centr;
  // The centre must be stretched and exactly the texture's design size.
  if (FFanParts.PosCentr != TTypePos::tpStretch || centre.Width() != design.width ||
      centre.Height() != design.height)
    return false;
  // Any other part with a positive width means the skin is a composed one.
  for (std::size_t i = 0; i < kPartSlotCount; ++i) {
    const auto slot = static_cast<TPartSlot>(i);
    if (slot != TPartSlot::Centr && PartAt(slot).Width() > 0) return false;
  }
  // Example: with a 256 x 256 design, a 300 x 200 target takes the texture path, while a 200 x 200
  // target is composed and scaled like any other skin.
  return FInfo.GPRect.Width > design.width || FInfo.GPRect.Height > design.height;
}

void TFanBackground::ComposeBack() {
  if (DrawsTexture()) {
    // The texture goes 1:1 into the background; nothing is composed or scaled.
    FBack.SetSize(FInfo.GPRect.Width, FInfo.GPRect.Height);
    // The levels are asked for at FBack's own size, which WriteGreyLevels reads as one level per
    // pixel.
    WriteGreyLevels(textures::DrawTexture(FInfo.BackIndex, FBack.Width(), FBack.Height()), FBack);
    return;
  }
  // The work bitmap starts white; transparent parts let the white show through.
  platform::Surface work;
  work.SetSize(FInfo.OrigWidth, FInfo.OrigHeight);
  // Draws run in plan order, so later draws paint over earlier ones and the corners, drawn last,
  // cover the ends of the edges.
  for (const TPartDraw& draw : PlanComposition(PartLayouts(), FInfo.OrigWidth, FInfo.OrigHeight))
    PartAt(draw.Slot).DrawTo(work.DC(), draw.Rect, draw.IsSiding);

  // FBack is resized only after the parts are laid out, at the target size rather than the
  // composition size.
  FBack.SetSize(FInfo.GPRect.Width, FInfo.GPRect.Height);
  // A composition without pixels has nothing to scale: the target stays white.
  if (work.Width() < 1 || work.Height() < 1) return;
  // The whole work bitmap goes onto the whole of FBack, pre-scaled.
  StretchDrawBitmap(work, FBack, MakeGPRect(0, 0, work.Width(), work.Height()),
                    MakeGPRect(0, 0, FBack.Width(), FBack.Height()), FIsGdiPlus, true);
}

// An empty destination returns at once; the plain path copies with StretchBlt and the same two
// rectangles.
void StretchDrawBitmap(const platform::Surface& ASource, platform::Surface& ADest,
                       const TGPRect& ASourceRect, const TGPRect& ADestRect, bool AIsGdiPlus,
                       bool APreScale) {
  if (ADest.Width() < 1 || ADest.Height() < 1) return;
  if (!AIsGdiPlus) {
    platform::StretchBlt(ADest.DC(), ADestRect.X, ADestRect.Y, ADestRect.Width, ADestRect.Height,
                         ASource.DC(), ASourceRect.X, ASourceRect.Y, ASourceRect.Width,
                         ASourceRect.Height);
    return;
  }
  gp::Image image = gp::CreateBitmapFromSurface(ASource);
  // The source image's bounds unit is passed as the unit of the source rectangle.
  const gp::Unit unit = gp::GetImageBounds(image);
  const gp::Graphics graphics = gp::CreateFromHDC(ADest.DC());
  gp::SetInterpolationMode(graphics, gp::InterpolationMode::HighQualityBicubic);
  TGPRect source = ASourceRect;
  if (APreScale) {
    // The thumbnail is made at the whole destination surface's size while the source rectangle
    // takes the destination rectangle's size; in ComposeBack both are FBack's full size, so the
    // thumbnail is drawn 1:1.
    image = gp::GetImageThumbnail(image, static_cast<std::uint32_t>(ADest.Width()),
                                  static_cast<std::uint32_t>(ADest.Height()));
    source.Width = ADestRect.Width;
    source.Height = ADestRect.Height;
  }
  gp::DrawImageRectRectI(graphics, image, ADestRect.X, ADestRect.Y, ADestRect.Width,
                         ADestRect.Height, source.X, source.Y, source.Width, source.Height, unit);
}

}  // namespace vf
