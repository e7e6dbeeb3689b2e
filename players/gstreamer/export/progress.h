#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The progress line an export shows on a terminal: how much of the track is done, how many times
// faster than real time it goes, and how long the rest will take at that speed.
namespace vf::fanexport {

// Nanoseconds of the stream, as GStreamer counts them.
struct TProgress {
  std::uint64_t done = 0;
  std::optional<std::uint64_t> total;  // unknown until the input says
  double elapsedSeconds = 0.0;         // real time since the export started
  bool complete = false;               // the whole stream is written
};

// " 42%  2.4x  0:37 left", "0:12 done  2.4x" while the total is unknown, "100%  2.4x  took 1:15"
// at the end.
std::string FormatProgress(const TProgress& progress);

// One line on standard error, rewritten in place; only where standard error is a terminal.
class TProgressLine {
 public:
  TProgressLine();
  bool Shown() const { return FShown; }
  void Update(const TProgress& progress);
  // Ends the line, so that what follows starts on a line of its own.
  void Finish();

 private:
  bool FShown;
  bool FWritten = false;
};

}  // namespace vf::fanexport
