#pragma once

#include <functional>
#include <string>

#include "audacious/fan_module.h"
#include "audacious/main_thread_timer.h"
#include "audacious/visual_record.h"
#include "platform/pixel_buffer.h"
#include "platform/surface.h"

// The fans in the player, whatever shows them: the module driven like a player drives it, its
// clock and options window served by our platform's message pump from the player's main loop, a
// record per block of the player's audio, and the picture of every render call for the view.
// Lives on the player's main thread, where Audacious calls a visualisation plug-in.
namespace audacious_plugin {

class FanVisualisation {
 public:
  // Loads the module and starts pumping; false with the reason in Error() when the module does
  // not load.
  bool Start();
  // Stops pumping and unloads the module (its options window closes with it).
  void Stop();
  const std::string& Error() const { return FModule.LastError(); }

  // The area's size in device pixels; the picture keeps the last record's look at the new size.
  void SetArea(int width, int height);
  // 512 interleaved frames of the player's audio.
  void TakeAudio(const float* pcm, int channels);
  // The player paused or stopped: silence is handed on at the player's rate until the fans stand
  // (as they run down when the music goes quiet); then nothing more is drawn, unless the options
  // window takes input, whose choices show at once, until the player's audio comes again.
  void MusicStopped();
  void Click(int x, int y);

  // The view that shows the pictures: show is called after every picture drawn. A view that goes
  // lets go of its own call only, as the player may make a new view before it drops the old one.
  void OnPicture(const void* view, std::function<void()> show) {
    FView = view;
    FShow = std::move(show);
  }
  void ViewGone(const void* view) {
    if (view != FView) return;
    FView = nullptr;
    FShow = nullptr;
  }
  const platform::PixelBuffer& Picture() const { return FPicture; }

  long AudioBlocks() const { return FAudioBlocks; }
  long PicturesDrawn() const { return FPictures; }

 private:
  void Draw(const aimp::TAIMPVisualData& data);
  // Serves our platform's messages (the module's clock, the options window) and asks the loop
  // back for the next tick.
  void Pump();

  FanModule FModule;
  MainThreadTimer FPumpAsked;  // a pump the platform asked for, from any thread
  MainThreadTimer FTimerDue;   // the module's next tick
  MainThreadTimer FSilence;
  long FSilentTicks = 0;
  bool FStanding = false;
  platform::Surface FArea;
  platform::PixelBuffer FPicture;
  VisualRecordMaker FRecords;
  aimp::TAIMPVisualData FLast{};
  const void* FView = nullptr;
  std::function<void()> FShow;
  long FAudioBlocks = 0;
  long FPictures = 0;
};

}  // namespace audacious_plugin
