#pragma once

#include <cstdint>

// The engine's clock advanced by a stream's time instead of the wall clock's: one tick per 30 ms
// of the stream, counted from the first frame shown, so the fans follow the audio alone however
// fast the pipeline runs. A seek or a gap starts the count again where the stream now is, without
// a burst of ticks. Times are nanoseconds of the stream.
namespace vf::gst {

class TStreamClock {
 public:
  // The ticks due when the frame whose audio spans [start, end) is shown.
  std::uint32_t TicksDue(std::uint64_t start, std::uint64_t end);
  void Restart() { FStarted = false; }

 private:
  bool FStarted = false;
  std::uint64_t FOrigin = 0;     // the stream time of tick zero
  std::uint64_t FTicks = 0;      // ticks run since
  std::uint64_t FLastStart = 0;  // frames go forward unless the stream seeks
  std::uint64_t FLastEnd = 0;
};

}  // namespace vf::gst
