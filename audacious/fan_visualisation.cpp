#include "audacious/fan_visualisation.h"

#include <libaudcore/runtime.h>

#include <new>

#include "audacious/visual_record.h"
#include "platform/message_pump.h"

namespace audacious_plugin {

namespace {

// Audacious hands out audio about every 33 ms; silence goes at the same rate.
constexpr int kSilenceIntervalMs = 33;
// The clock averages the last 100 levels: after 100 silent records the fans stand.
constexpr int kSilentRecords = 100;

}  // namespace

bool FanVisualisation::Start() {
  if (!FModule.Load()) return false;
  // The platform asks for a pump from whichever thread has something for ours; the player's loop
  // runs it on this thread.
  platform::SetPumpRequest([this] { FPumpAsked.Queue([this] { Pump(); }); });
  Pump();
  return true;
}

void FanVisualisation::Stop() {
  FSilence.Stop();
  FModule.Unload();
  // The module's last window closes in its de-initialisation; one more pump lets the window
  // system finish with it while the platform library is still ours.
  platform::PumpMessages();
  platform::SetPumpRequest({});
  FPumpAsked.Stop();
  FTimerDue.Stop();
  ViewGone(FView);
}

void FanVisualisation::Pump() {
  const platform::PumpResult pumped = platform::PumpMessages();
  // Standing fans are drawn again only when the options window took input, whose choices show
  // at once.
  if (FStanding && pumped.messages > pumped.timerMessages) Draw(aimp::TAIMPVisualData{});
  // The module's next tick, if its clock runs: the loop wakes for it and for nothing else.
  if (const auto due = platform::TimeToNextTimer())
    FTimerDue.Queue(static_cast<int>(*due), [this] { Pump(); });
  else
    FTimerDue.Stop();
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
  FStanding = false;
  ++FAudioBlocks;
  try {
    Draw(FRecords.Make(pcm, channels));
  } catch (const std::bad_alloc&) {
    // The record's few kilobytes were not to be had: this block is skipped.
  }
}

void FanVisualisation::MusicStopped() {
  if (FSilence.Running()) return;
  if (FStanding) return;
  FSilentTicks = 0;
  FSilence.Start(kSilenceIntervalMs, [this] {
    Draw(aimp::TAIMPVisualData{});
    // The fans stand: nothing is drawn from now on until audio or the options window's input.
    if (++FSilentTicks >= kSilentRecords) {
      FStanding = true;
      FSilence.Stop();
    }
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
