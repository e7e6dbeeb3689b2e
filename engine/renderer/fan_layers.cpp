/*
 * Loads a fan skin's back, rotor and front layers from embedded PNG resources at one source side,
 * premultiplied and cut to their visible box, and composites them into squares of any side. The
 * back layer is packed into row runs straight after loading and is unpacked only when DrawBackTo
 * resamples it once per call and lays it over every listed corner. DrawFrameTo takes the turned,
 * mixed rotor from RotorAt's four-slot least-recently-used cache, then lays the front layer
 * unturned over it. Passing a new side to RotorAt empties that cache.
 */
#include "engine/renderer/fan_layers.h"

#include <algorithm>
#include <numeric>
#include <numbers>

#include "platform/imaging.h"
#include "platform/resources.h"
#include "engine/errors.h"
#include "engine/renderer/image_catalogue.h"

namespace vf {

namespace {

std::u16string LayerName(std::int32_t ASkin, std::int32_t ALayer, std::int32_t ASide) {
  return FormatName(kFanLayerFormat, {ASkin, ALayer, ASide});
}

// The smallest box holding every pixel that is not fully transparent; empty for none.
TGPRect VisibleBox(const platform::PixelBuffer& APixels) {
  // Left and top start past the last column and row, and right and bottom at -1, so the first
  // visible pixel sets all four; if only pixel (3, 5) is visible the box is (3, 5, 1, 1).
  int left = APixels.Width(), top = APixels.Height(), right = -1, bottom = -1;
  for (int y = 0; y < APixels.Height(); ++y) {
    const platform::Pixel32* row = APixels.Row(y);
    for (int x = 0; x < APixels.Width(); ++x) {
      if (row[x].a == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return MakeGPRect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

bool TFanLayers::Available(std::int32_t ASkin) {
  // The constructor indexes kRotorBlades with the skin unchecked, so a skin past its end is
  // refused here.
  if (ASkin < 0 || static_cast<std::size_t>(ASkin) >= std::size(kRotorBlades)) return false;
  return std::all_of(std::begin(kEmbeddedFanLayerSides), std::end(kEmbeddedFanLayerSides),
                     [ASkin](std::int32_t side) {
                       // Only the rotor is tested, at each embedded side; a missing back or front
                       // layer loads as an empty layer, which drawing skips.
                       return ResourcePresent(LayerName(ASkin, kFanLayerRotor, side));
                     });
}

std::int32_t TFanLayers::SourceSideFor(std::int32_t ASide) {
  // The first listed side at least ASide wins; if none is, the last listed side is used.
  for (const std::int32_t side : kFanLayerSides)
    if (side >= ASide) return side;
  return kFanLayerSides[std::size(kFanLayerSides) - 1];
}

TFanLayers::TFanLayers(std::int32_t ASkin, std::int32_t AFramesCount, std::int32_t ASourceSide)
    : FSkin(ASkin),
      FFramesCount(std::max(1, AFramesCount)),
      FSourceSide(ASourceSide),
      FSpacing(2.0 * std::numbers::pi / kRotorBlades[static_cast<std::size_t>(ASkin)]) {
  FBack = Load(kFanLayerBack);
  // From here on FBack keeps only its centre and ring; its pixels exist as runs until DrawBackTo
  // unpacks a copy.
  FBackRuns = TRowRuns::Pack(FBack.Pixels);
  FBack.Pixels = {};
  FRotor = Load(kFanLayerRotor);
  FFront = Load(kFanLayerFront);
}

// The layer at ASide, premultiplied: decoded where the module embeds that side, else the next
// embedded side halved as often as it takes; empty when the skin lacks the layer.
platform::PixelBuffer TFanLayers::Decode(std::int32_t ALayer, std::int32_t ASide) const {
  const bool embedded =
      std::find(std::begin(kEmbeddedFanLayerSides), std::end(kEmbeddedFanLayerSides), ASide) !=
      std::end(kEmbeddedFanLayerSides);
  if (!embedded) {
    // Each level of recursion doubles the side until it reaches an embedded one, and the decoded
    // image is halved once per level on the way back.
    if (ASide >= kEmbeddedFanLayerSides[0]) return {};
    return platform::Halved(Decode(ALayer, 2 * ASide));
  }
  const platform::ModuleHandle module = platform::ThisModule();
  const platform::ResourceHandle resource =
      platform::FindResourceW(module, LayerName(FSkin, ALayer, ASide));
  if (!resource) return {};
  platform::PixelBuffer pixels = platform::png::Decode(platform::LoadResource(module, resource),
                                                       platform::SizeofResource(module, resource));
  // A resource of any other size raises instead of being scaled.
  if (pixels.Width() != ASide || pixels.Height() != ASide)
    throw Exception("The png image could not be loaded from the resource ID.");
  platform::Premultiply(pixels);
  return pixels;
}

TFanLayers::TLayer TFanLayers::Load(std::int32_t ALayer) const {
  platform::PixelBuffer pixels = Decode(ALayer, FSourceSide);
  const TGPRect box = VisibleBox(pixels);
  // A wholly transparent or missing layer gives an empty box and stays an empty layer.
  if (box.Width < 1) return {};
  TLayer layer;
  // A box covering the whole image keeps the decoded buffer without a copy.
  if (box.Width == FSourceSide && box.Height == FSourceSide) {
    layer.Pixels = std::move(pixels);
  } else {
    layer.Pixels = platform::PixelBuffer(box.Width, box.Height);
    for (int y = 0; y < box.Height; ++y)
      std::copy_n(pixels.Row(box.Y + y) + box.X, box.Width, layer.Pixels.Row(y));
  }
  // The centre is given in cut coordinates: at source side 256 with the box starting at X 20,
  // CentreX is 128 - 20 = 108.
  layer.CentreX = FSourceSide / 2.0 - box.X;
  layer.CentreY = FSourceSide / 2.0 - box.Y;
  layer.Ring = platform::VisibleRing(layer.Pixels, layer.CentreX, layer.CentreY);
  return layer;
}

platform::TLayerPlacement TFanLayers::Placement(const TLayer& ALayer, std::int32_t ASide) const {
  platform::TLayerPlacement placement;
  // Source pixels per square pixel: a 128 square drawn from a 256 source gives 2.0.
  placement.Scale = static_cast<double>(FSourceSide) / ASide;
  placement.CentreX = ALayer.CentreX;
  placement.CentreY = ALayer.CentreY;
  placement.Ring = ALayer.Ring;
  return placement;
}

void TFanLayers::Composite(platform::PixelBuffer& ASquare, const TLayer& ALayer, std::int32_t ASide,
                           double AAngle1, double AAngle2, int AWeight2) const {
  if (ALayer.Pixels.Empty()) return;
  platform::TLayerPlacement placement = Placement(ALayer, ASide);
  placement.Angle1 = AAngle1;
  placement.Angle2 = AAngle2;
  placement.Weight2 = AWeight2;
  platform::CompositeLayerOver(ASquare, ALayer.Pixels, placement);
}

void TFanLayers::DrawBackTo(platform::DeviceContext ADC, std::initializer_list<TPoint> ACorners,
                            std::int32_t ASide) const {
  if (ASide < 1) return;
  // Working on a copy keeps FBack itself without pixels while this const method unpacks the runs.
  TLayer back = FBack;
  back.Pixels = FBackRuns.Unpack();
  if (back.Pixels.Empty()) return;
  // Resampled once for all squares, then laid over each 1:1.
  platform::PixelBuffer sized(ASide, ASide);
  platform::DrawLayer(sized, back.Pixels, Placement(back, ASide));
  for (const TPoint& corner : ACorners) {
    platform::EditPixels(
        ADC, corner.X, corner.Y, ASide, ASide,
        [&sized](platform::PixelBuffer& square) { platform::CompositeOver(square, sized, 0, 0); });
  }
}

void TFanLayers::DrawFrameTo(platform::DeviceContext ADC, TPoint ACorner, std::int32_t ASide,
                             std::int32_t AFrame) const {
  if (AFrame < 0 || AFrame >= FFramesCount) throw EArgumentOutOfRangeException();
  if (ASide < 1) return;
  const platform::PixelBuffer& rotor = RotorAt(ASide, AFrame);
  platform::EditPixels(ADC, ACorner.X, ACorner.Y, ASide, ASide, [&](platform::PixelBuffer& square) {
    platform::CompositeOver(square, rotor, 0, 0);
    Composite(square, FFront, ASide, 0.0, 0.0, 0);
  });
}

const platform::PixelBuffer& TFanLayers::RotorAt(std::int32_t ASide, std::int32_t AFrame) const {
  // The kept buffers are sized for the old side, so a new side discards every slot.
  if (FRotorSide != ASide) {
    FTurnedRotors = {};
    FRotorSide = ASide;
  }
  // A hit returns at once; otherwise slot ends on the smallest LastUse, and slots never used
  // (LastUse 0) are taken first.
  TTurnedRotor* slot = &FTurnedRotors[0];
  for (TTurnedRotor& turned : FTurnedRotors) {
    if (turned.Frame == AFrame) {
      turned.LastUse = ++FRotorUses;
      return turned.Pixels;
    }
    if (turned.LastUse < slot->LastUse) slot = &turned;
  }
  // The least recently used one's memory serves again: every frame writes the same pixels, and
  // the rest stays clear.
  if (slot->Pixels.Empty()) slot->Pixels = platform::PixelBuffer(ASide, ASide);
  // The slot claims no frame while it is drawn, so a throw from DrawLayer leaves no half-drawn
  // pixels listed under the old frame.
  slot->Frame = -1;
  if (!FRotor.Pixels.Empty()) {
    // With 4 blades (spacing pi/2) and 8 frames, frame 2 turns pi/8 forwards, mixed with -3pi/8,
    // at weight (512 + 4) / 8 = 64.
    const double angle = FSpacing * AFrame / FFramesCount;
    platform::TLayerPlacement placement = Placement(FRotor, ASide);
    placement.Angle1 = angle;
    placement.Angle2 = angle - FSpacing;
    // Adding half the count rounds to nearest; frame 0 weighs 0 and shows only the forward image.
    placement.Weight2 = (256 * AFrame + FFramesCount / 2) / FFramesCount;
    platform::DrawLayer(slot->Pixels, FRotor.Pixels, placement);
  }
  slot->Frame = AFrame;
  slot->LastUse = ++FRotorUses;
  return slot->Pixels;
}

std::int64_t TFanLayers::Bytes() const {
  std::int64_t bytes = 0;
  // FBack is left out because its pixels are empty; its runs are counted through FBackRuns, and
  // every pixel is 4 bytes.
  for (const TLayer* layer : {&FRotor, &FFront})
    bytes += std::int64_t{layer->Pixels.Width()} * layer->Pixels.Height() * 4;
  for (const TTurnedRotor& turned : FTurnedRotors)
    bytes += std::int64_t{turned.Pixels.Width()} * turned.Pixels.Height() * 4;
  return bytes + FBackRuns.Bytes();
}

TFanLayers::TRowRuns TFanLayers::TRowRuns::Pack(const platform::PixelBuffer& APixels) {
  TRowRuns runs;
  if (APixels.Empty()) return runs;
  runs.Width = APixels.Width();
  runs.First.resize(static_cast<std::size_t>(APixels.Height()));
  runs.Count.resize(runs.First.size());
  // Only pixels with all four channels zero are trimmed from the ends of a row.
  const auto empty = [](const platform::Pixel32& p) { return p == platform::Pixel32{0, 0, 0, 0}; };
  for (int y = 0; y < APixels.Height(); ++y) {
    const platform::Pixel32* row = APixels.Row(y);
    const platform::Pixel32* end = row + APixels.Width();
    // A row with no kept pixel ends with first at its end, giving First equal to Width and Count
    // 0.
    const platform::Pixel32* first = std::find_if_not(row, end, empty);
    const platform::Pixel32* last = first;
    for (const platform::Pixel32* p = first; p != end; ++p)
      if (!empty(*p)) last = p + 1;
    runs.First[static_cast<std::size_t>(y)] = static_cast<std::int32_t>(first - row);
    runs.Count[static_cast<std::size_t>(y)] = static_cast<std::int32_t>(last - first);
  }
  // Sized once, so the runs hold no spare room.
  runs.Pixels.reserve(std::accumulate(runs.Count.begin(), runs.Count.end(), std::size_t{0}));
  for (int y = 0; y < APixels.Height(); ++y) {
    const platform::Pixel32* first = APixels.Row(y) + runs.First[static_cast<std::size_t>(y)];
    runs.Pixels.insert(runs.Pixels.end(), first, first + runs.Count[static_cast<std::size_t>(y)]);
  }
  return runs;
}

platform::PixelBuffer TFanLayers::TRowRuns::Unpack() const {
  platform::PixelBuffer pixels(Width, static_cast<int>(First.size()));
  const platform::Pixel32* run = Pixels.data();
  for (std::size_t y = 0; y < First.size(); ++y) {
    // Runs are read back in the order Pack appended them, each row advancing the read position by
    // its count.
    std::copy_n(run, Count[y], pixels.Row(static_cast<int>(y)) + First[y]);
    run += Count[y];
  }
  return pixels;
}

std::int64_t TFanLayers::TRowRuns::Bytes() const {
  // Counts the packed pixels plus the two per-row tables.
  return static_cast<std::int64_t>(Pixels.size() * sizeof(platform::Pixel32) +
                                   (First.size() + Count.size()) * sizeof(std::int32_t));
}

}  // namespace vf
