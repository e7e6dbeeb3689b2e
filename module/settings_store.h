#pragma once

#include <memory>

#include "module/settings_file.h"
#include "engine/parametrs.h"

// Where a plug-in object keeps the user's three parameters from one run of the host to the next:
// the settings file, or the configuration a host offers for its plug-ins. The object reads them at
// Initialize and stores them at "Ok" and at Deinitialize; the store decides only where they go.
namespace vf {

class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;
  // All three parameters; each missing or unreadable value takes its default (Fan 0, Background 0,
  // Speed 10), and no range test is applied.
  virtual TParametrs Read() = 0;
  // Stores Fan, Background and Speed in this order; a refusal raises "Unable to write to <place>".
  virtual void Save(const TParametrs& parametrs) = 0;
};

// The settings files of the given places (the file beside the host, the user's own file).
class TFileSettingsStore final : public TSettingsStore {
 public:
  explicit TFileSettingsStore(TSettingsPlaces places) : FPlaces(std::move(places)) {}
  TParametrs Read() override { return ReadSettings(FPlaces); }
  void Save(const TParametrs& parametrs) override { SaveSettings(FPlaces, parametrs); }

 private:
  TSettingsPlaces FPlaces;
};

}  // namespace vf
