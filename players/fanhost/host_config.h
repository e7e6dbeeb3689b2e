#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "module/aimp_current_sdk.h"

// A current player's common configuration, as far as plug-ins keep small settings in it: values
// by key path ("Section\Key"), kept as text as the player keeps them, and written to a file of the
// player's own in its profile folder when one is named. Numbers are read from the text; text that
// is no number answers no number.
namespace fanhost {

class HostConfig final : public aimp::IAIMPServiceConfig {
 public:
  // An empty file: kept in memory only.
  explicit HostConfig(std::u16string file = {});
  HostConfig(const HostConfig&) = delete;
  HostConfig& operator=(const HostConfig&) = delete;

  // The plug-in's references: none are left once it has finalised.
  std::uint32_t PluginReferences() const { return FRefCount; }
  std::uint32_t AddRef() { return ++FRefCount; }
  // The configuration lives as long as the player, whatever its count says.
  std::uint32_t Release() { return --FRefCount; }

  // The value's text; none when the key path holds nothing.
  std::optional<std::u16string> Text(std::u16string_view keyPath) const;
  void SetText(std::u16string_view keyPath, std::u16string_view text);
  void Delete(std::u16string_view keyPath);
  // How often the plug-in asked for the configuration to be written out.
  std::uint32_t Flushes() const { return FFlushes; }
  void Flush();

 private:
  mutable std::mutex FLock;
  std::atomic<std::uint32_t> FRefCount{0};
  std::atomic<std::uint32_t> FFlushes{0};
  std::u16string FFile;
  // Key paths as the player compares them, without regard to letter case; values read from the
  // file are cached here.
  mutable std::map<std::u16string, std::optional<std::u16string>> FValues;
};

}  // namespace fanhost
