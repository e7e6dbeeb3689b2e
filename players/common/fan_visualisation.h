#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/fan_engine.h"
#include "engine/options/form_options.h"
#include "engine/parametrs.h"
#include "module/random_generator.h"
#include "platform/pixel_buffer.h"
#include "platform/window.h"
#include "players/audio/levels.h"
#include "players/common/player_loop.h"

// The fans in the player, whatever shows them: an engine fed with the levels of the player's
// audio, its clock's ticks run as they fall due when the audio comes (and by a timer of the
// player's own main loop while the music stopped and the fans run down), the options window
// served by our platform's message pump from that loop, and a picture drawn for the view only
// when the fans show other frames. The settings are the user's own file, shared with our other
// players. Lives on the player's main thread, where every player we know calls a visualisation.
namespace vf::players {

class FanVisualisation {
 public:
  explicit FanVisualisation(PlayerLoop loop);
  ~FanVisualisation();
  FanVisualisation(const FanVisualisation&) = delete;
  FanVisualisation& operator=(const FanVisualisation&) = delete;

  // Reads the user's settings and starts pumping; false with the reason in Error() when the fans
  // cannot be shown.
  bool Start();
  // Closes the options window, stores the settings and stops pumping.
  void Stop();
  const std::string& Error() const { return FError; }

  // The area's size in device pixels.
  void SetArea(int width, int height);
  // A block of the player's audio: interleaved frames, any number of channels; or the levels of
  // a block the player hands over in another form.
  void TakeAudio(const float* pcm, std::size_t frames, int channels);
  void TakeLevels(vf::audio::ChannelLevels levels);
  // The player paused or stopped: the clock goes on with silence until the fans stand (as they
  // run down when the music goes quiet); then it rests and nothing is drawn, unless the options
  // window's choices change the picture, until the player's audio comes again.
  void MusicStopped();
  // Opens the options window at the pointer.
  void Click(int x, int y);

  // What a view is told after each picture: the rectangles of the area that changed, or none
  // when the whole area may have.
  using Changed = std::span<const platform::Rect>;
  // The view that shows the pictures: show is called after every picture drawn. A view that goes
  // lets go of its own call only, as the player may make a new view before it drops the old one.
  void OnPicture(const void* view, std::function<void(Changed)> show) {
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

  // A line for the player's log, formatted as printf does.
  void Log(LogLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

 private:
  // The clock's ticks due by now, at most a few; the picture when the fans show other frames.
  // Whether a fan turned.
  bool RunDueTicks();
  // The timer's tick while the music stopped: silence, then the ticks due; the timer rests once
  // the fans have stood for a second.
  void SilentTick();
  // The picture, the view told that only `changed` changed (the whole area when empty).
  void Draw(Changed changed = {});
  // Draws when the fans show frames other than the picture does: only their squares change.
  void DrawIfTurned();
  // Serves our platform's messages (the options window) and asks the loop back for its next
  // timer.
  void Pump();
  // The options window's two events.
  void OptionsChanged();
  void OptionsClosed();
  void SaveSettings();
  // Nothing of ours may unwind into the player's code: a failure is logged and the player goes on.
  template <typename Work>
  void Guarded(const char* what, Work work);

  std::unique_ptr<vf::TFanEngine> FEngine;
  std::unique_ptr<vf::TFormOptions> FOptions;
  vf::TParametrs FParametrs = vf::kDefaultParametrs;
  vf::TRandomGenerator FRandom;
  PlayerLoop FLoop;
  std::unique_ptr<MainLoopTimer> FSilence;
  std::unique_ptr<MainLoopTimer> FPumpAsked;  // a pump the platform asked for, from any thread
  std::unique_ptr<MainLoopTimer> FTimerDue;   // the platform's next timer
  std::unique_ptr<MainLoopTimer> FDisposal;   // a closed options window, gone after its close
  std::uint32_t FTurnedUpTo = 0;              // the tick count up to which the clock has run
  std::uint32_t FStandingTicks = 0;
  bool FStanding = false;  // the clock rests: nothing is drawn until audio comes
  std::int32_t FDrawnFrame1 = -1, FDrawnFrame2 = -1;
  platform::PixelBuffer FPicture;  // the area's picture, kept between pictures
  const void* FView = nullptr;
  std::function<void(Changed)> FShow;
  std::string FError;
  long FAudioBlocks = 0;
  long FPictures = 0;
};

}  // namespace vf::players
