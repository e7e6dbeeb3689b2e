#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "module/aimp_current_sdk.h"
#include "module/com_ref.h"
#include "module/settings_store.h"

// The settings in a current host's common configuration: Fan, Background and Speed as integers
// under a section named after the plug-in, as the host asks its plug-ins to keep small settings.
// Settings kept in the profile folder's file before the host's configuration was used move over
// once: while the configuration holds none of the three values, the file's are taken and written
// to it. The file itself is left as it was.
namespace vf {

class TConfigSettingsStore final : public TSettingsStore {
 public:
  // The core makes the key paths' text objects; the places are where the file used to be.
  TConfigSettingsStore(TComRef<aimp::IAIMPServiceConfig> config, TComRef<aimp::IAIMPCore> core,
                       TSettingsPlaces formerFile);

  TParametrs Read() override;
  void Save(const TParametrs& parametrs) override;

  // The section and key joined the host's way, "Vindelux Fan\Speed".
  static std::u16string KeyPath(std::u16string_view key);

 private:
  // The value's number; none when the key is missing or holds no number.
  std::optional<std::int32_t> ReadInteger(std::u16string_view key) const;
  // Whether the configuration holds the key at all, whatever its value.
  bool Holds(std::u16string_view key) const;
  // A refused write raises, naming the key path.
  void WriteInteger(std::u16string_view key, std::int32_t value);
  TComRef<aimp::IAIMPString> Text(std::u16string_view text) const;

  TComRef<aimp::IAIMPServiceConfig> FConfig;
  TComRef<aimp::IAIMPCore> FCore;
  TSettingsPlaces FFormerFile;
};

}  // namespace vf
