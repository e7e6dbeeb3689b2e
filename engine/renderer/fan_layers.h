#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/surface.h"
#include "engine/renderer/geometry.h"
#include "platform/layer_drawing.h"

// The frames of a fan skin at a square larger than its frame images, drawn as sharply as the
// square is large: each frame is stacked from the skin's layers (what stands behind the rotor, the
// rotor, what stands in front of it), embedded at a few sides as "FANLAYER_<skin>_<layer>_<side>".
// The layers of the smallest side at least the square's (an embedded side, or the smallest one
// halved) are decoded once and drawn straight into the square, shrunk and turned, so a resize
// within their side decodes nothing. A frame turns the rotor by its share of one blade spacing,
// which is what one loop of frames turns. The rotor's lighting stands still while the blades turn:
// each frame mixes the rotor turned forwards by its angle with the rotor turned back by the rest of
// the spacing, which shows the same blades in the same place, weighted so that the last frame leads
// into the first.
namespace vf {

class TFanLayers {
 public:
  // Whether skin ASkin carries layers the scene can turn.
  static bool Available(std::int32_t ASkin);
  // The embedded side the layers for squares of ASide come from: the smallest at least ASide, or
  // the largest.
  static std::int32_t SourceSideFor(std::int32_t ASide);

  // The layers of skin ASkin at embedded side ASourceSide, for frames that loop in AFramesCount
  // steps. Raises when an embedded layer does not decode.
  TFanLayers(std::int32_t ASkin, std::int32_t AFramesCount, std::int32_t ASourceSide);

  std::int32_t Skin() const { return FSkin; }
  std::int32_t SourceSide() const { return FSourceSide; }

  // Stacks what stands behind the rotor onto each square of side ASide whose corner ACorners
  // lists; done once per rebuild, onto the background, since it is the same in every frame.
  void DrawBackTo(platform::DeviceContext ADC, std::initializer_list<TPoint> ACorners,
                  std::int32_t ASide) const;
  // Draws frame AFrame's rotor and what stands in front of it onto the square of side ASide at
  // ACorner.
  void DrawFrameTo(platform::DeviceContext ADC, TPoint ACorner, std::int32_t ASide,
                   std::int32_t AFrame) const;

  // The bytes the layers kept between rebuilds hold.
  std::int64_t Bytes() const;

 private:
  // A layer kept decoded, premultiplied, cut to the box of its visible pixels; (CentreX, CentreY)
  // is the point of the cut that was the layer's centre.
  struct TLayer {
    platform::PixelBuffer Pixels;  // empty when the skin lacks the layer
    double CentreX = 0.0;
    double CentreY = 0.0;
    platform::TRing Ring;
  };
  // A layer needed only at a rebuild, kept as each row's run from its first to its last visible
  // pixel: the corners of a round housing are empty, and a large scene cannot spare them.
  struct TRowRuns {
    std::int32_t Width = 0;
    std::vector<std::int32_t> First;        // per row, the column its run starts at
    std::vector<std::int32_t> Count;        // per row, the run's length
    std::vector<platform::Pixel32> Pixels;  // the runs one after the other
    static TRowRuns Pack(const platform::PixelBuffer& APixels);
    platform::PixelBuffer Unpack() const;
    std::int64_t Bytes() const;
  };
  platform::PixelBuffer Decode(std::int32_t ALayer, std::int32_t ASide) const;
  TLayer Load(std::int32_t ALayer) const;
  // Where a layer lands on a square of ASide, unturned.
  platform::TLayerPlacement Placement(const TLayer& ALayer, std::int32_t ASide) const;
  void Composite(platform::PixelBuffer& ASquare, const TLayer& ALayer, std::int32_t ASide,
                 double AAngle1, double AAngle2, int AWeight2) const;
  // Frame AFrame's rotor alone, turned and mixed at ASide, premultiplied: the dearest part of a
  // frame, kept for the few frames drawn last, so that the other fan, which mostly reaches a frame
  // soon after the first, lays it over rather than turning it again.
  const platform::PixelBuffer& RotorAt(std::int32_t ASide, std::int32_t AFrame) const;

  std::int32_t FSkin;
  std::int32_t FFramesCount;
  std::int32_t FSourceSide;
  double FSpacing;  // the rotor's angle between two blades, radians
  TLayer FBack;     // its pixels kept in FBackRuns
  TRowRuns FBackRuns;
  TLayer FRotor;
  TLayer FFront;
  // RotorAt's turned rotors at side FRotorSide, each with the count of its last use.
  struct TTurnedRotor {
    std::int32_t Frame = -1;
    std::uint64_t LastUse = 0;
    platform::PixelBuffer Pixels;
  };
  mutable std::array<TTurnedRotor, 4> FTurnedRotors;
  mutable std::uint64_t FRotorUses = 0;
  mutable std::int32_t FRotorSide = 0;
};

}  // namespace vf
