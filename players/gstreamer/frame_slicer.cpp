#include "players/gstreamer/frame_slicer.h"

#include <algorithm>

namespace vf::gst {

namespace {

constexpr std::uint64_t kSecond = 1000000000;
// Timestamps further than this from where the samples before lead are a seek or a gap: the
// threshold GStreamer's own audio sinks allow before they call a stream discontinuous.
constexpr std::uint64_t kLargestDrift = 40000000;

// a * b / c rounded down, without overflow on the way.
std::uint64_t Scale(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  __extension__ using Wide = unsigned __int128;
  return c == 0 ? 0 : static_cast<std::uint64_t>(static_cast<Wide>(a) * b / c);
}

}  // namespace

bool TFrameSlicer::SetRates(const TFrameRates& rates) {
  if (rates == FRates) return false;
  FRates = rates;
  Restart();
  return true;
}

void TFrameSlicer::Restart() {
  FStarted = false;
  FFirstKept = 0;
  FKept = 0;
  FNext = 0;
}

std::uint64_t TFrameSlicer::SampleTime(std::uint64_t sample) const {
  return FOrigin + Scale(sample, kSecond, FRates.SampleRate);
}

std::uint64_t TFrameSlicer::FrameTime(std::uint64_t frame) const {
  return FOrigin + Scale(frame, kSecond * FRates.FramesDen, FRates.FramesNum);
}

bool TFrameSlicer::Arrive(std::optional<std::uint64_t> pts, bool discontinuous,
                          std::uint64_t samples) {
  bool restart = !FStarted || discontinuous;
  const std::uint64_t expected = FStarted ? SampleTime(FFirstKept + FKept) : 0;
  if (FStarted && pts) {
    const std::uint64_t drift = *pts > expected ? *pts - expected : expected - *pts;
    restart = restart || drift > kLargestDrift;
  }
  if (restart) {
    // An unstamped block goes on from where the samples before it led.
    FOrigin = pts.value_or(expected);
    FStarted = true;
    FFirstKept = 0;
    FKept = 0;
    FNext = 0;
  }
  FKept += samples;
  return restart;
}

std::optional<TFrameSpan> TFrameSlicer::Next() {
  if (!FStarted || FRates.SamplesPerFrame == 0 || FRates.FramesNum == 0) return std::nullopt;
  const std::uint64_t first =
      std::max(FFirstKept, Scale(FNext, FRates.SampleRate * FRates.FramesDen, FRates.FramesNum));
  const std::uint64_t skip = first - FFirstKept;
  if (skip + FRates.SamplesPerFrame > FKept) return std::nullopt;
  TFrameSpan span{skip, FrameTime(FNext), FrameTime(FNext + 1) - FrameTime(FNext)};
  FFirstKept = first + FRates.SamplesPerFrame;
  FKept -= skip + FRates.SamplesPerFrame;
  ++FNext;
  return span;
}

}  // namespace vf::gst
