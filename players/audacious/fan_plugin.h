#pragma once

#include <memory>

#include <libaudcore/plugin.h>

#include "players/common/fan_visualisation.h"

// What both of our Audacious plug-ins share, whichever interface shows them: the player's calls
// reach the fans here. Audacious calls a visualisation plug-in only on its main thread.
namespace audacious_plugin {

using vf::players::FanVisualisation;

// Audacious' plug-in classes have virtual functions and a public non-virtual destructor: the
// player holds each plug-in as a static object of its file and never deletes one through a base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FanPlugin : public VisPlugin {
 public:
  // flags: PluginGLibOnly or PluginQtOnly, the main loop the plug-in's interface needs.
  explicit FanPlugin(int flags);

  bool init() override;
  void cleanup() override;
  void clear() override;
  void render_multi_pcm(const float* pcm, int channels) override;

  // Null outside init() .. cleanup(); a view outliving cleanup() finds nothing to show.
  FanVisualisation* Fans() { return FFans.get(); }

 private:
  static void MusicStopped(void* data, void* self);

  std::unique_ptr<FanVisualisation> FFans;
  bool FAddedItself = false;
};
#pragma GCC diagnostic pop

}  // namespace audacious_plugin
