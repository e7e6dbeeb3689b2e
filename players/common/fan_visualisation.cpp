#include "players/common/fan_visualisation.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <new>

#include "engine/frame_clock.h"
#include "engine/renderer/fan_layout.h"
#include "module/settings_file.h"
#include "platform/clock.h"
#include "module/failure_report.h"
#include "platform/message_pump.h"
#include "platform/window.h"

namespace vf::players {

template <typename Work>
void FanVisualisation::Guarded(const char* what, Work work) {
  try {
    work();
  } catch (const vf::EReportedFailure& failure) {
    Log(LogLevel::Error, "Vindelux Fan: %s: %s", what, failure.Report().c_str());
  } catch (const std::exception& failure) {
    Log(LogLevel::Error, "Vindelux Fan: %s: %s", what, failure.what());
  }
}

FanVisualisation::FanVisualisation(PlayerLoop loop)
    : FRandom(vf::ClockSeed()),
      FLoop(std::move(loop)),
      FSilence(FLoop.MakeTimer()),
      FPumpAsked(FLoop.MakeTimer()),
      FTimerDue(FLoop.MakeTimer()),
      FDisposal(FLoop.MakeTimer()) {}

FanVisualisation::~FanVisualisation() = default;

void FanVisualisation::Log(LogLevel level, const char* format, ...) const {
  if (!FLoop.Log) return;
  va_list arguments, measured;
  va_start(arguments, format);
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, arguments);
  va_end(arguments);
  FLoop.Log(level, line);
}

bool FanVisualisation::Start() {
  try {
    // The user's own settings file alone: the player's folder is no place of ours.
    if (const std::u16string path = vf::UserSettingsFilePath(); !path.empty())
      FParametrs = vf::ReadSettings(path);
    FEngine = std::make_unique<vf::TFanEngine>();
    FEngine->SetParametrs(FParametrs);
  } catch (const std::exception& failure) {
    FError = failure.what();
    FEngine.reset();
    return false;
  }
  // A stored fan skin without frames leaves the fans without a scene until another is picked.
  Guarded("Start", [this] { FEngine->MakeScene(); });
  // The platform asks for a pump from whichever thread has something for ours; the player's loop
  // runs it on this thread.
  platform::SetPumpRequest([this] { FPumpAsked->Queue([this] { Pump(); }); });
  Pump();
  return true;
}

void FanVisualisation::Stop() {
  FSilence->Stop();
  // The choices the window shows already apply, and are stored with the rest.
  FOptions.reset();
  if (FEngine) SaveSettings();
  FEngine.reset();
  // One more pump lets the window system finish with the window while the platform is ours.
  platform::PumpMessages();
  platform::SetPumpRequest({});
  FPumpAsked->Stop();
  FTimerDue->Stop();
  FDisposal->Stop();
  ViewGone(FView);
}

void FanVisualisation::Pump() {
  platform::PumpMessages();
  // The platform's next timer, if it has one: the loop wakes for it and for nothing else.
  if (const auto due = platform::TimeToNextTimer())
    FTimerDue->Queue(static_cast<int>(*due), [this] { Pump(); });
  else
    FTimerDue->Stop();
}

void FanVisualisation::SetArea(int width, int height) {
  if (!FEngine || (width == FPicture.Width() && height == FPicture.Height())) return;
  // Refused before anything changes: the picture stays at the last good size.
  if (!vf::IsAreaWithinLimit(width, height)) {
    Log(LogLevel::Error, "Vindelux Fan: %s", vf::kAreaRefused);
    return;
  }
  try {
    FPicture = platform::PixelBuffer(width, height);
  } catch (const std::bad_alloc&) {
    Log(LogLevel::Error, "Vindelux Fan: no memory for an area of %d x %d", width, height);
    FPicture = {};
    return;
  }
  Guarded("SetArea", [&] {
    FEngine->RestartFrames();
    FEngine->SetSize(width, height);
    Draw();
  });
}

void FanVisualisation::TakeAudio(const float* pcm, std::size_t frames, int channels) {
  TakeLevels(vf::audio::PeakLevels(pcm, frames, channels));
}

void FanVisualisation::TakeLevels(vf::audio::ChannelLevels levels) {
  if (!FEngine) return;
  ++FAudioBlocks;
  FSilence->Stop();
  FEngine->TakeLevels(levels.L, levels.R);
  if (FStanding) {
    FStanding = false;
    Log(LogLevel::Info, "Vindelux Fan: the music is back, %ld pictures drawn", FPictures);
  }
  // The audio comes about as often as the clock ticks: its ticks run with it, and the player's
  // loop wakes for nothing else.
  RunDueTicks();
}

void FanVisualisation::MusicStopped() {
  if (!FEngine || FSilence->Running()) return;
  FStandingTicks = 0;
  FSilence->Start(static_cast<int>(vf::kFrameClockIntervalMs), [this] { SilentTick(); });
}

bool FanVisualisation::RunDueTicks() {
  const std::uint32_t now = platform::GetTickCount();
  std::uint32_t due = (now - FTurnedUpTo) / vf::kFrameClockIntervalMs;
  if (due == 0) return false;
  // After a pause of the audio the fans go on where they were, without a burst of ticks.
  if (due > vf::kDrawnClockMostTicks) {
    due = vf::kDrawnClockMostTicks;
    FTurnedUpTo = now;
  } else {
    FTurnedUpTo += due * vf::kFrameClockIntervalMs;
  }
  bool turned = false;
  for (std::uint32_t i = 0; i < due; ++i) turned = FEngine->Tick() || turned;
  if (turned) Guarded("Tick", [this] { DrawIfTurned(); });
  return turned;
}

void FanVisualisation::SilentTick() {
  // Silence at the clock's pace while the music stopped: the level history runs down.
  FEngine->TakeLevels(0, 0);
  if (RunDueTicks()) {
    FStandingTicks = 0;
  } else if (++FStandingTicks >= vf::kStandingTicksBeforeRest) {
    // Standing fans: nothing of ours runs, and nothing is drawn, until audio comes again.
    FSilence->Stop();
    FStanding = true;
    Log(LogLevel::Info, "Vindelux Fan: the fans stand, %ld pictures drawn", FPictures);
  }
}

void FanVisualisation::DrawIfTurned() {
  vf::TAnimationState& animation = FEngine->Animation();
  if (vf::Load(animation.Frame1) == FDrawnFrame1 && vf::Load(animation.Frame2) == FDrawnFrame2)
    return;
  const vf::TFanEngine::TFanSquares squares = FEngine->FanSquares();
  // Without squares (no scene) the whole area is drawn anew.
  Draw(squares.View());
}

void FanVisualisation::Draw(Changed changed) {
  if (FPicture.Empty()) return;
  FDrawnFrame1 = vf::Load(FEngine->Animation().Frame1);
  FDrawnFrame2 = vf::Load(FEngine->Animation().Frame2);
  // The rest of the picture stands from the pictures before.
  FEngine->CopyPictureTo(FPicture, changed);
  ++FPictures;
  if (FShow) FShow(changed);
}

void FanVisualisation::Click(int, int) {
  if (!FEngine) return;
  Guarded("Click", [this] {
    if (!FOptions) {
      FOptions = std::make_unique<vf::TFormOptions>();
      FOptions->SetOnTerminate(
          [this](vf::TObject*) { Guarded("Options", [this] { OptionsClosed(); }); });
      FOptions->SetOnChangeParametrs(
          [this](vf::TObject*) { Guarded("Options", [this] { OptionsChanged(); }); });
      FOptions->SetParametrs(FParametrs);
    }
    FOptions->sSkinManager1.SetSkinName(vf::kOptionsSkinNames[FRandom.Random(5)]);
    FOptions->PlaceAtCursor(platform::CursorPos());
    FOptions->Show();
    FOptions->BringToFront();
  });
}

void FanVisualisation::OptionsChanged() {
  if (!FOptions) return;
  FParametrs = FOptions->GetParametrs();
  // The choices show at once, even while the fans stand.
  FEngine->ShowParametrs(FParametrs, true);
  Draw();
}

void FanVisualisation::OptionsClosed() {
  if (!FOptions) return;
  // The window goes only after its own close handling has returned.
  std::shared_ptr<vf::TFormOptions> closed = std::move(FOptions);
  FDisposal->Queue([closed] {});
  if (closed->ModalResult() != 1) return;
  FParametrs = closed->GetParametrs();
  FEngine->SetParametrs(FParametrs);
  SaveSettings();
}

void FanVisualisation::SaveSettings() {
  const std::u16string path = vf::UserSettingsFilePath();
  if (path.empty()) return;
  Guarded("SaveSettings", [&] { vf::SaveUserSettings(path, FParametrs); });
}

}  // namespace vf::players
