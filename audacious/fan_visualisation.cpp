#include "audacious/fan_visualisation.h"

#include <libaudcore/runtime.h>

#include <new>

#include "audacious/visual_record.h"
#include "platform/message_pump.h"

namespace audacious_plugin {

namespace {

// The clock ticks every 30 ms: pumping three times as often keeps its ticks and the options
// window's input on time at the cost of a few idle calls.
constexpr int kPumpIntervalMs = 10;
// Audacious hands out audio about every 33 ms; silence goes at the same rate.
constexpr int kSilenceIntervalMs = 33;
// The clock averages the last 100 levels: after 100 silent records the fans stand.
constexpr int kSilentRecords = 100;
// Standing fans are drawn every eighth tick (a quarter of a second), so a choice made in the
// options window while the music is stopped shows soon, without drawing the same picture thirty
// times a second.
constexpr int kStandingEvery = 8;

}  // namespace

bool FanVisualisation::Start() {
  if (!FModule.Load()) return false;
  FPump.Start(kPumpIntervalMs, [] { platform::PumpMessages(); });
  return true;
}

void FanVisualisation::Stop() {
  FSilence.Stop();
  FModule.Unload();
  // The module's last window closes in its de-initialisation; one more pump lets the window
  // system finish with it while the platform library is still ours.
  platform::PumpMessages();
  FPump.Stop();
  ViewGone(FView);
}

// Nothing of ours may unwind into the player's C and toolkit code: an area too large to hold
// leaves the picture as it was, and the player goes on.
void FanVisualisation::SetArea(int width, int height) {
  if (width == FArea.Width() && height == FArea.Height()) return;
  try {
    FArea.SetSize(width, height);
  } catch (const std::bad_alloc&) {
    AUDERR("Vindelux Fan: no memory for an area of %d x %d\n", width, height);
    FArea.SetSize(0, 0);
    return;
  }
  FModule.Resize(width, height);
  Draw(FLast);
}

void FanVisualisation::TakeAudio(const float* pcm, int channels) {
  FSilence.Stop();
  ++FAudioBlocks;
  try {
    Draw(FRecords.Make(pcm, channels));
  } catch (const std::bad_alloc&) {
    // The record's few kilobytes were not to be had: this block is skipped.
  }
}

void FanVisualisation::MusicStopped() {
  if (FSilence.Running()) return;
  FSilentTicks = 0;
  FSilence.Start(kSilenceIntervalMs, [this] {
    if (FSilentTicks < kSilentRecords || FSilentTicks % kStandingEvery == 0)
      Draw(aimp::TAIMPVisualData{});
    ++FSilentTicks;
  });
}

void FanVisualisation::Click(int x, int y) { FModule.Click(x, y); }

void FanVisualisation::Draw(const aimp::TAIMPVisualData& data) {
  FLast = data;
  if (FArea.Width() <= 0 || FArea.Height() <= 0) return;
  FModule.Render(FArea.DC(), data);
  try {
    platform::ReadPixelsInto(FArea.DC(), 0, 0, FArea.Width(), FArea.Height(), FPicture);
  } catch (const std::bad_alloc&) {
    return;  // the view keeps the last picture it had
  }
  ++FPictures;
  if (FShow) FShow();
}

}  // namespace audacious_plugin
