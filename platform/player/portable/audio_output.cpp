// Portable audio output: SDL2's audio device in queue mode, 32-bit float stereo.
#include "platform/audio_output.h"

#include <SDL.h>

#include <mutex>

#include "audio_system.h"
#include "window_system.h"

namespace platform {
namespace {

using portable::SdlLock;

// Plays through SDL's queue: Queue appends bytes that SDL's audio thread drains at the card's
// pace. Every call that touches the device takes SdlLock().
class SdlAudioOutput final : public AudioOutput {
 public:
  // deviceFrames is the buffer size SDL reports for the opened device; it is fixed for the
  // object's life and returned by DeviceFrames.
  SdlAudioOutput(SDL_AudioDeviceID device, std::size_t deviceFrames, std::string name)
      : FDevice(device), FDeviceFrames(deviceFrames), FName(std::move(name)) {}
  ~SdlAudioOutput() override {
    std::lock_guard guard(SdlLock());
    SDL_CloseAudioDevice(FDevice);
  }

  void Queue(const float* samples, std::size_t frames) override {
    std::lock_guard guard(SdlLock());
    SDL_QueueAudio(FDevice, samples, static_cast<Uint32>(frames * 2 * sizeof(float)));
  }

  std::size_t QueuedFrames() const override {
    std::lock_guard guard(SdlLock());
    // A frame is two floats, 8 bytes: 8192 queued bytes are 1024 frames.
    return SDL_GetQueuedAudioSize(FDevice) / (2 * sizeof(float));
  }

  std::size_t DeviceFrames() const override { return FDeviceFrames; }

  void SetPaused(bool paused) override {
    std::lock_guard guard(SdlLock());
    // Pausing only stops SDL draining the queue; unlike the input, nothing queued is cleared here.
    SDL_PauseAudioDevice(FDevice, paused ? 1 : 0);
  }

  std::string Name() const override { return FName; }

 private:
  SDL_AudioDeviceID FDevice;
  std::size_t FDeviceFrames;
  std::string FName;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(std::uint32_t sampleRate, std::string& why) {
  std::lock_guard guard(SdlLock());
  if (!portable::EnsureAudio(why)) return nullptr;
  const SDL_AudioSpec want = portable::StereoFloatSpec(sampleRate);
  SDL_AudioSpec have{};
  // A null name with iscapture 0 opens the default playback device; with no allowed changes SDL
  // converts to the float stereo asked for.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    why = std::string("no audio device: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  // have.samples is the buffer size SDL settled on; the name is only the driver's.
  auto output =
      std::make_unique<SdlAudioOutput>(device, have.samples, driver != nullptr ? driver : "audio");
  return output;
}

}  // namespace platform
