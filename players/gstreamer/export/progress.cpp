/*
 * Formats a TProgress into one of three line shapes, and rewrites that line in place only when
 * standard error is a terminal. FWritten records that a line was drawn, so Finish ends it with a
 * newline once, and only after an Update.
 */
#include "players/gstreamer/export/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vf::fanexport {

namespace {

constexpr double kNanosecondsPerSecond = 1e9;

// Rounds to whole seconds and shows negative values as 0: 75 gives "1:15", 3725 gives "1:02:05".
std::string Clock(double seconds) {
  const long whole = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string FormatProgress(const TProgress& progress) {
  const double done = static_cast<double>(progress.done) / kNanosecondsPerSecond;
  // Stream seconds per real second: 30 s of stream done in 12.5 s gives 2.4, shown as "2.4x".
  const double speed = progress.elapsedSeconds > 0.0 ? done / progress.elapsedSeconds : 0.0;
  char speedText[32];
  std::snprintf(speedText, sizeof speedText, "%.1fx", speed);
  // Without a known, nonzero total there is no percentage, so the line counts what is done.
  if (!progress.complete && (!progress.total || *progress.total == 0))
    return Clock(done) + " done  " + speedText;

  // Checked before the total is used, so the closing line needs no total.
  if (progress.complete)
    return "100%  " + std::string(speedText) + "  took " + Clock(progress.elapsedSeconds);
  const double total = static_cast<double>(*progress.total) / kNanosecondsPerSecond;
  // The clamp keeps the percentage within 0 to 100 if done overshoots the total. The cast
  // truncates, so 99.9% shows as " 99%".
  const double fraction = std::clamp(done / total, 0.0, 1.0);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
  std::string line = std::string(percent) + "  " + speedText + "  ";
  // A total of 120 s, 30 s done and speed 2.4 leave 37.5 s, rounded to "0:38 left".
  if (speed > 0.0)
    line += Clock((total - done) / speed) + " left";
  else
    line += "-:-- left";
  return line;
}

// Decided once: an export whose standard error is a file or pipe never writes the line.
TProgressLine::TProgressLine() : FShown(isatty(STDERR_FILENO) == 1) {}

void TProgressLine::Update(const TProgress& progress) {
  if (!FShown) return;
  // Back to the line's start, and the rest of a longer line before it cleared.
  std::fprintf(stderr, "\r%s\033[K", FormatProgress(progress).c_str());
  std::fflush(stderr);
  FWritten = true;
}

void TProgressLine::Finish() {
  if (!FWritten) return;
  std::fputc('\n', stderr);
  FWritten = false;
}

}  // namespace vf::fanexport
