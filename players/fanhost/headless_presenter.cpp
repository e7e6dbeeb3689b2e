/*
 * Presents the visualisation area off screen. The constructor sizes the surface and opens the
 * recording when a path is given. Each painted frame may add the surface's pixels to the
 * recording. Finish closes the recording, writes the snapshot and reports whether every file was
 * written.
 */
#include "players/fanhost/headless_presenter.h"

#include <cstdio>
#include <utility>

#include "players/fanhost/snapshot.h"

namespace fanhost {

HeadlessPresenter::HeadlessPresenter(int width, int height, std::string snapshotPath,
                                     std::string recordPath, int recordFps, int recordEvery)
    : FSnapshotPath(std::move(snapshotPath)),
      FRecordPath(std::move(recordPath)),
      FRecordEvery(recordEvery) {
  FArea.SetSize(width, height);
  if (FRecordPath.empty()) return;
  std::string error;
  if (!FRecording.Open(FRecordPath, width, height, recordFps, error)) {
    std::fprintf(stderr, "fanhost: %s\n", error.c_str());
    // Clearing the path makes FramePainted skip every later frame, while the flag keeps Finish
    // answering false.
    FRecordPath.clear();
    FRecordFailed = true;
  }
}

void HeadlessPresenter::FramePainted(long frame) {
  // With FRecordEvery at 3, frames 0, 3, 6 and so on are recorded.
  if (FRecordPath.empty() || frame % FRecordEvery != 0) return;
  std::string error;
  if (!FRecording.AddFrame(platform::ReadPixels(FArea.DC(), 0, 0, FArea.Width(), FArea.Height()),
                           error)) {
    std::fprintf(stderr, "fanhost: %s\n", error.c_str());
    FRecordPath.clear();
    FRecordFailed = true;
  }
}

bool HeadlessPresenter::Finish() {
  bool written = !FRecordFailed;
  if (FRecording.Frames() > 0) {
    std::string error;
    if (FRecording.Close(error)) {
      std::printf("%d frames recorded to %s\n", FRecording.Frames(), FRecordPath.c_str());
    } else {
      std::fprintf(stderr, "fanhost: %s\n", error.c_str());
      written = false;
    }
  }
  // WriteSnapshot is evaluated first, so the snapshot is still tried after a recording failure.
  if (!FSnapshotPath.empty()) written = WriteSnapshot(FArea, FSnapshotPath) && written;
  return written;
}

}  // namespace fanhost
