#include "module/config_settings_store.h"

#include <string>
#include <utility>

#include "engine/parametrs.h"
#include "module/failure_report.h"
#include "module/host_text.h"
#include "module/identity.h"
#include "module/settings_number.h"
#include "platform/files.h"
#include "platform/text.h"

namespace vf {

namespace {

std::u16string TextOf(aimp::IAIMPString* text) {
  if (text == nullptr) return {};
  return FromHostText(text->Vtbl->GetData(text), text->Vtbl->GetLength(text));
}

bool FileExists(const std::u16string& path) {
  return !path.empty() && platform::FileLastWriteTime(path).has_value();
}

}  // namespace

TConfigSettingsStore::TConfigSettingsStore(TComRef<aimp::IAIMPServiceConfig> config,
                                           TComRef<aimp::IAIMPCore> core,
                                           TSettingsPlaces formerFile)
    : FConfig(std::move(config)), FCore(std::move(core)), FFormerFile(std::move(formerFile)) {}

std::u16string TConfigSettingsStore::KeyPath(std::u16string_view key) {
  std::u16string path(kPluginName);
  path += aimp::kConfigKeyPathSeparator;
  return path.append(key);
}

TParametrs TConfigSettingsStore::Read() {
  bool holdsAny = false;
  for (const auto& key : kParametrKeys) holdsAny = holdsAny || Holds(key.Name);
  // Only a file in the profile folder was ever this host's; the user's own file may be another's.
  if (!holdsAny && FileExists(FFormerFile.BesideHost)) {
    const TParametrs former = ReadSettings(FFormerFile);
    // Kept by the configuration from now on; should it refuse, the file still holds them and the
    // next start tries again.
    try {
      Save(former);
    } catch (const EReportedFailure& refused) {
      ReportContainedFailure("ReadSettings", refused.Report());
    }
    return former;
  }
  TParametrs parametrs;
  for (const auto& key : kParametrKeys)
    parametrs.*key.Field = ReadInteger(key.Name).value_or(key.Default);
  return parametrs;
}

void TConfigSettingsStore::Save(const TParametrs& parametrs) {
  for (const auto& key : kParametrKeys) WriteInteger(key.Name, parametrs.*key.Field);
  // The host writes its configuration out now rather than at its own exit, which a crash skips.
  FConfig->Vtbl->FlushCache(FConfig.Get());
}

std::optional<std::int32_t> TConfigSettingsStore::ReadInteger(std::u16string_view key) const {
  const auto path = Text(KeyPath(key));
  if (!path) return std::nullopt;
  // A configuration that keeps text answers with the text, read by the file's rules; one that
  // keeps numbers answers only as a number.
  aimp::IAIMPString* value = nullptr;
  if (FConfig->Vtbl->GetValueAsString(FConfig.Get(), path.Get(), &value) == aimp::kOk) {
    const auto text = TComRef<aimp::IAIMPString>::Adopt(value);
    return ParseSettingsNumber(TextOf(text.Get()));
  }
  std::int32_t number = 0;
  if (FConfig->Vtbl->GetValueAsInt32(FConfig.Get(), path.Get(), &number) == aimp::kOk)
    return number;
  return std::nullopt;
}

bool TConfigSettingsStore::Holds(std::u16string_view key) const {
  const auto path = Text(KeyPath(key));
  if (!path) return false;
  aimp::IAIMPString* value = nullptr;
  if (FConfig->Vtbl->GetValueAsString(FConfig.Get(), path.Get(), &value) == aimp::kOk) {
    TComRef<aimp::IAIMPString>::Adopt(value);
    return true;
  }
  std::int32_t number = 0;
  return FConfig->Vtbl->GetValueAsInt32(FConfig.Get(), path.Get(), &number) == aimp::kOk;
}

void TConfigSettingsStore::WriteInteger(std::u16string_view key, std::int32_t value) {
  const std::u16string keyPath = KeyPath(key);
  const auto path = Text(keyPath);
  const aimp::HResult written =
      path ? FConfig->Vtbl->SetValueAsInt32(FConfig.Get(), path.Get(), value) : aimp::kFail;
  if (written == aimp::kOk) return;
  const std::string message =
      "Unable to write to the player's configuration, " + platform::Utf16ToUtf8(keyPath);
  throw EReportedFailure(message, message + " (result " + std::to_string(written) + ")");
}

TComRef<aimp::IAIMPString> TConfigSettingsStore::Text(std::u16string_view text) const {
  void* object = nullptr;
  if (FCore->Vtbl->CreateObject(FCore.Get(), aimp::IidArgument(aimp::kIidAIMPString), &object) !=
      aimp::kOk)
    return {};
  auto made = TComRef<aimp::IAIMPString>::Adopt(static_cast<aimp::IAIMPString*>(object));
  const THostText items = ToHostText(text);
  if (!made || made->Vtbl->SetData(made.Get(), items.data(),
                                   static_cast<std::int32_t>(items.size())) != aimp::kOk)
    return {};
  return made;
}

}  // namespace vf
