#pragma once

#include <cstdint>
#include <optional>

// Which of the base class's renders become frames of the video. The base class renders a frame
// whenever a frame's worth of audio has come, and again over the audio it kept back, so blocks of
// audio shorter than two frames give a frame per block and every frame more than once. Each render
// is placed at the nearest point of the frame rate's grid; the first render at each point is the
// frame there, stamped with the point's time, and any other is a repeat that is not shown. Times
// are nanoseconds of the stream.
namespace vf::gst {

class TFrameGrid {
 public:
  // The grid time of the render of the audio starting at `start`, or nothing for a repeat.
  std::optional<std::uint64_t> Place(std::uint64_t start, std::uint64_t frameDuration);
  void Restart() { FStarted = false; }

 private:
  bool FStarted = false;
  std::uint64_t FOrigin = 0;     // the stream time of the first frame
  std::uint64_t FNext = 0;       // the index of the next frame to show
  std::uint64_t FLastStart = 0;  // the last render's: renders go forward unless the stream seeks
};

}  // namespace vf::gst
