#pragma once

#include <cstdint>
#include <optional>

// Which samples of the audio make each frame of the video. A run starts at the time of its first
// sample; frame i of the run shows the samples from i frame durations later, one frame's worth of
// them. The base class is handed exactly that block once, flagged as a new start, so it renders
// each frame once, at its place on the frame rate's grid, and keeps no audio back to render
// again. A block of audio whose time does not follow on from the samples before it (a seek, a gap,
// a marked discontinuity) starts a new run at its own time. Times are nanoseconds of the stream.
namespace vf::gst {

struct TFrameRates {
  std::uint64_t SampleRate = 0;  // samples a second, per channel
  std::uint64_t FramesNum = 0;   // frames a second, as a fraction
  std::uint64_t FramesDen = 1;
  std::uint64_t SamplesPerFrame = 0;  // the block a frame is rendered from
  bool operator==(const TFrameRates&) const = default;
};

struct TFrameSpan {
  std::uint64_t Skip = 0;  // samples to drop before the frame's block
  std::uint64_t Pts = 0;
  std::uint64_t Duration = 0;
};

class TFrameSlicer {
 public:
  // The rates of the caps agreed. Rates other than before start a new run: true when the samples
  // kept so far are to be dropped.
  bool SetRates(const TFrameRates& rates);
  // A block of `samples` arrives, stamped `pts` or unstamped. True when it starts a new run: the
  // samples kept before it are to be dropped.
  bool Arrive(std::optional<std::uint64_t> pts, bool discontinuous, std::uint64_t samples);
  // The next frame whose samples have all arrived, its samples no longer kept; nothing until then.
  std::optional<TFrameSpan> Next();
  // Nothing kept; the next block starts a run.
  void Restart();

 private:
  std::uint64_t SampleTime(std::uint64_t sample) const;
  std::uint64_t FrameTime(std::uint64_t frame) const;

  TFrameRates FRates;
  bool FStarted = false;
  std::uint64_t FOrigin = 0;     // the time of the run's first sample
  std::uint64_t FFirstKept = 0;  // the run's index of the first sample kept
  std::uint64_t FKept = 0;       // samples arrived and not yet taken
  std::uint64_t FNext = 0;       // the run's index of the next frame
};

}  // namespace vf::gst
