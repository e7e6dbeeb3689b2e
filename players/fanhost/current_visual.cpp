#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "players/fanhost/driven_visual.h"
#include "platform/host_canvas.h"

namespace fanhost {

namespace {

// The player's visualisation thread: it runs one piece of work at a time for the interface
// thread, which waits for each (a frame is presented only once it is drawn).
class VisualizationThread {
 public:
  VisualizationThread() : FThread([this] { Serve(); }) {}
  ~VisualizationThread() {
    {
      const std::lock_guard lock(FLock);
      FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  VisualizationThread(const VisualizationThread&) = delete;
  VisualizationThread& operator=(const VisualizationThread&) = delete;

  // Runs the work on the visualisation thread and returns once it is done. The work stays the
  // caller's: nothing is copied or allocated for a frame.
  template <typename Work>
  void Run(Work&& work) {
    std::unique_lock lock(FLock);
    FContext = &work;
    FCall = [](void* context) { (*static_cast<std::remove_reference_t<Work>*>(context))(); };
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FCall == nullptr; });
  }

 private:
  void Serve() {
    std::unique_lock lock(FLock);
    for (;;) {
      FChanged.wait(lock, [this] { return FStopping || FCall != nullptr; });
      if (FCall == nullptr) return;
      lock.unlock();
      FCall(FContext);
      lock.lock();
      FCall = nullptr;
      FChanged.notify_all();
    }
  }

  std::mutex FLock;
  std::condition_variable FChanged;
  void (*FCall)(void* context) = nullptr;
  void* FContext = nullptr;
  bool FStopping = false;
  std::thread FThread;  // last: it starts once the rest is made
};

class CurrentVisual final : public DrivenVisual {
 public:
  CurrentVisual(aimp::IAIMPExtensionEmbeddedVisualization* visualization, InitThread initThread)
      : FSelf(visualization), FSlots(*visualization->Vtbl) {
    if (initThread == InitThread::NeverPumps) FSilentThread.emplace();
  }
  void Initialize(int width, int height) override {
    aimp::HResult answered = aimp::kFail;
    OnInitThread([&] { answered = FSlots.Initialize(FSelf, width, height); });
    std::printf("Initialize -> %s\n", std::to_string(answered).c_str());
  }
  void Resize(int width, int height) override {
    FThread.Run([&] { FSlots.Resize(FSelf, width, height); });
  }
  // The player's canvas over the loop's surface: the surface's device context on Windows, a cairo
  // context over its pixels on Linux, made again only when the surface changes.
  void Render(platform::DeviceContext dc, const aimp::TAIMPVisualData& data) override {
    auto record = CurrentVisualData(data);
    if (!FCanvas || !FCanvas->Covers(dc)) FCanvas = std::make_unique<platform::HostCanvas>(dc);
    const auto canvas = static_cast<aimp::Canvas>(FCanvas->Get());
    FThread.Run([&] { FSlots.Draw(FSelf, canvas, &record); });
    FCanvas->Finish();
  }
  void Click(int x, int y) override { FSlots.Click(FSelf, x, y, aimp::kVisualClickButtonLeft); }
  void Deinitialize() override {
    OnInitThread([&] { FSlots.Finalize(FSelf); });
  }

 private:
  template <typename Work>
  void OnInitThread(Work&& work) {
    if (FSilentThread)
      FSilentThread->Run(work);
    else
      work();
  }

  aimp::IAIMPExtensionEmbeddedVisualization* FSelf;
  const aimp::IAIMPExtensionEmbeddedVisualizationVtbl& FSlots;
  std::unique_ptr<platform::HostCanvas> FCanvas;
  VisualizationThread FThread;
  // A thread of the player's that starts and stops the visualisation and never dispatches a
  // message, so the clock's timer it makes never ticks.
  std::optional<VisualizationThread> FSilentThread;
};

}  // namespace

aimp::TAIMPCurrentVisualData CurrentVisualData(const aimp::TAIMPVisualData& data) {
  aimp::TAIMPCurrentVisualData out{};
  out.Peaks[0] = std::clamp(data.LevelL, 0, 100) / 100.0f;
  out.Peaks[1] = std::clamp(data.LevelR, 0, 100) / 100.0f;
  for (int channel = 0; channel < 2; ++channel) {
    for (int i = 0; i < aimp::kVisualSpectrumMax; ++i)
      out.Spectrum[channel][i] = data.Spectrum[channel][i] / 255.0f;
    for (int i = 0; i < aimp::kVisualWaveformMax; ++i)
      out.WaveForm[channel][i] = data.WaveForm[channel][i] / 128.0f;
  }
  // The third spectrum: the mean of the two, as this player fills it.
  for (int i = 0; i < aimp::kVisualSpectrumMax; ++i)
    out.Spectrum[2][i] = (out.Spectrum[0][i] + out.Spectrum[1][i]) / 2.0f;
  return out;
}

std::unique_ptr<DrivenVisual> DriveCurrent(aimp::IAIMPExtensionEmbeddedVisualization* visualization,
                                           InitThread initThread) {
  return std::make_unique<CurrentVisual>(visualization, initThread);
}

}  // namespace fanhost
