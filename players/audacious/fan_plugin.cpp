#include "players/audacious/fan_plugin.h"

#include <libaudcore/hook.h>
#include <libaudcore/interface.h>
#include <libaudcore/runtime.h>

#include "players/audacious/main_thread_timer.h"

namespace audacious_plugin {

namespace {

constexpr const char* kAbout =
    "Vindelux Fan\n\nSpinning fans that turn faster as the music gets louder: the left fan follows "
    "the left channel, the right fan the right one.\n\nClick the fans for their options.";

// The frames Audacious hands a visualiser in one block.
constexpr std::size_t kPlayerFrames = 512;

// Without an interface nobody asks for the widget: the fans are drawn off screen at this size.
constexpr int kHeadlessWidth = 320;
constexpr int kHeadlessHeight = 240;

const char* const kStopHooks[] = {"playback pause", "playback stop"};

}  // namespace

FanPlugin::FanPlugin(int flags)
    : VisPlugin(PluginInfo{"Vindelux Fan", nullptr, kAbout, nullptr, flags}, Visualizer::MultiPCM) {
}

bool FanPlugin::init() {
  FFans = std::make_unique<FanVisualisation>(AudaciousLoop());
  if (!FFans->Start()) {
    AUDERR("Vindelux Fan: %s\n", FFans->Error().c_str());
    FFans.reset();
    return false;
  }
  for (const char* hook : kStopHooks) hook_associate(hook, MusicStopped, this);
  // An interface adds the visualisers it shows; without one the plug-in adds itself, so the
  // player's audio still reaches the module.
  if (aud_get_headless_mode()) {
    FFans->SetArea(kHeadlessWidth, kHeadlessHeight);
    aud_visualizer_add(this);
    FAddedItself = true;
  }
  return true;
}

void FanPlugin::cleanup() {
  if (!FFans) return;
  if (FAddedItself) aud_visualizer_remove(this);
  FAddedItself = false;
  for (const char* hook : kStopHooks) hook_dissociate(hook, MusicStopped, this);
  AUDINFO("Vindelux Fan: %ld blocks of audio, %ld pictures drawn\n", FFans->AudioBlocks(),
          FFans->PicturesDrawn());
  FFans->Stop();
  FFans.reset();
}

void FanPlugin::clear() {
  if (FFans) FFans->MusicStopped();
}

void FanPlugin::render_multi_pcm(const float* pcm, int channels) {
  if (FFans) FFans->TakeAudio(pcm, kPlayerFrames, channels);
}

void FanPlugin::MusicStopped(void*, void* self) {
  auto* plugin = static_cast<FanPlugin*>(self);
  if (plugin->FFans) plugin->FFans->MusicStopped();
}

}  // namespace audacious_plugin
