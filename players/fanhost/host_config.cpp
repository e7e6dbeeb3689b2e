/*
 * Serves the configuration interface to plug-ins through a constant slot table of free functions,
 * each casting the interface pointer back to HostConfig and checking its pointer arguments. Values
 * sit in a mutex-guarded cache keyed by the case-folded key path. The cache is filled on first
 * read from the profile file when one is named, and every set is written through to that file.
 * Integers are kept as decimal text and parsed on read; float, 64-bit and stream values answer not
 * implemented.
 */
#include "players/fanhost/host_config.h"

#include <charconv>
#include <limits>
#include <string>
#include <utility>

#include "players/fanhost/host_core.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace fanhost {

namespace {

// HostConfig derives from the interface, so the static cast yields the object the pointer was
// handed out from.
HostConfig& Config(aimp::IAIMPServiceConfig* view) { return *static_cast<HostConfig*>(view); }
HostConfig& Config(aimp::IUnknown* view) {
  // The IUnknown slots receive the same pointer as the config slots, so reinterpreting it as the
  // config interface reaches the same object.
  return Config(reinterpret_cast<aimp::IAIMPServiceConfig*>(view));
}

std::u16string Folded(std::u16string_view text) {
  std::u16string folded(text);
  for (auto& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return folded;
}

// The file's section and key: everything before the last separator, and what follows it.
std::pair<std::u16string_view, std::u16string_view> SectionAndKey(std::u16string_view keyPath) {
  const std::size_t last = keyPath.rfind(aimp::kConfigKeyPathSeparator);
  // With no separator, the whole path is the key, in the section "Options".
  if (last == std::u16string_view::npos) return {u"Options", keyPath};
  return {keyPath.substr(0, last), keyPath.substr(last + 1)};
}

// Nothing the player writes: it tells a missing key from an empty one.
constexpr std::u16string_view kMissing = u"\x01";

aimp::HResult VF_STDCALL ConfigQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                              void** object) {
  if (object == nullptr) return aimp::kPointer;
  *object = nullptr;
  // The out pointer is cleared first, so it holds null on every failure after the null check; all
  // three identities answer with the same pointer.
  if (iid == nullptr || (*iid != aimp::kIidUnknown && *iid != aimp::kIidAIMPConfig &&
                         *iid != aimp::kIidAIMPServiceConfig))
    return aimp::kNoInterface;
  // Each successful query adds one reference, so a plug-in that releases what it queried brings
  // PluginReferences back down.
  Config(self).AddRef();
  *object = self;
  return aimp::kOk;
}
std::uint32_t VF_STDCALL ConfigAddRef(aimp::IUnknown* self) { return Config(self).AddRef(); }
std::uint32_t VF_STDCALL ConfigRelease(aimp::IUnknown* self) { return Config(self).Release(); }

aimp::HResult VF_STDCALL ConfigDelete(aimp::IAIMPServiceConfig* self, aimp::IAIMPString* keyPath) {
  if (keyPath == nullptr) return aimp::kPointer;
  Config(self).Delete(TextOf(keyPath));
  return aimp::kOk;
}
aimp::HResult VF_STDCALL ConfigGetValueAsInt32(aimp::IAIMPServiceConfig* self,
                                               aimp::IAIMPString* keyPath, std::int32_t* value) {
  if (keyPath == nullptr || value == nullptr) return aimp::kPointer;
  const auto text = Config(self).Text(TextOf(keyPath));
  // A key with no value, or one that was deleted, fails rather than answering zero.
  if (!text) return aimp::kFail;
  const std::string narrow = platform::Utf16ToUtf8(*text);
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
  // The whole text must be one decimal int32. "42" and "-7" pass, while "", "42x", " 42" and
  // "3000000000" (out of range) fail and leave the output untouched.
  if (error != std::errc() || end != narrow.data() + narrow.size() || narrow.empty())
    return aimp::kFail;
  *value = number;
  return aimp::kOk;
}
aimp::HResult VF_STDCALL ConfigGetValueAsString(aimp::IAIMPServiceConfig* self,
                                                aimp::IAIMPString* keyPath,
                                                aimp::IAIMPString** value) {
  if (keyPath == nullptr || value == nullptr) return aimp::kPointer;
  *value = nullptr;
  const auto text = Config(self).Text(TextOf(keyPath));
  if (!text) return aimp::kFail;
  *value = NewHostString(*text);
  return aimp::kOk;
}
aimp::HResult VF_STDCALL ConfigSetValueAsInt32(aimp::IAIMPServiceConfig* self,
                                               aimp::IAIMPString* keyPath, std::int32_t value) {
  if (keyPath == nullptr) return aimp::kPointer;
  // Stored as decimal text, so -5 becomes "-5", which the int32 read parses back.
  Config(self).SetText(TextOf(keyPath), platform::Utf8ToUtf16(std::to_string(value)));
  return aimp::kOk;
}
aimp::HResult VF_STDCALL ConfigSetValueAsString(aimp::IAIMPServiceConfig* self,
                                                aimp::IAIMPString* keyPath,
                                                aimp::IAIMPString* value) {
  if (keyPath == nullptr || value == nullptr) return aimp::kPointer;
  Config(self).SetText(TextOf(keyPath), TextOf(value));
  return aimp::kOk;
}
aimp::HResult VF_STDCALL ConfigFlushCache(aimp::IAIMPServiceConfig* self) {
  Config(self).Flush();
  return aimp::kOk;
}
// What a visualisation's three numbers have no use for.
aimp::HResult VF_STDCALL ConfigGetValueAsFloat(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                               double*) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL ConfigGetValueAsInt64(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                               std::int64_t*) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL ConfigGetValueAsStream(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                                aimp::IAIMPStream**) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL ConfigSetValueAsFloat(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                               double) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL ConfigSetValueAsInt64(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                               std::int64_t) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL ConfigSetValueAsStream(aimp::IAIMPServiceConfig*, aimp::IAIMPString*,
                                                aimp::IAIMPStream*) {
  return aimp::kNotImplemented;
}

// The table is initialised by position, so this order must match the field order of the slot table
// type.
constexpr aimp::IAIMPServiceConfigVtbl kConfigSlots = {
    {ConfigQueryInterface, ConfigAddRef, ConfigRelease},
    ConfigDelete,
    ConfigGetValueAsFloat,
    ConfigGetValueAsInt32,
    ConfigGetValueAsInt64,
    ConfigGetValueAsStream,
    ConfigGetValueAsString,
    ConfigSetValueAsFloat,
    ConfigSetValueAsInt32,
    ConfigSetValueAsInt64,
    ConfigSetValueAsStream,
    ConfigSetValueAsString,
    ConfigFlushCache,
};

}  // namespace

HostConfig::HostConfig(std::u16string file)
    : aimp::IAIMPServiceConfig{&kConfigSlots}, FFile(std::move(file)) {}

std::optional<std::u16string> HostConfig::Text(std::u16string_view keyPath) const {
  const std::lock_guard lock(FLock);
  const std::u16string folded = Folded(keyPath);
  auto it = FValues.find(folded);
  // A cached none is returned too, so a key already known to be missing or deleted is not looked
  // up in the file again.
  if (it != FValues.end()) return it->second;
  std::optional<std::u16string> value;
  if (!FFile.empty()) {
    const auto [section, key] = SectionAndKey(keyPath);
    // The section and key reach the file as written, not folded; only the cache compares without
    // regard to case.
    std::u16string read = platform::GetPrivateProfileStringW(section, key, kMissing, 2048, FFile);
    // Getting the marker back unchanged means the file has no such key, so an empty value still
    // counts as present.
    if (read != kMissing) value = std::move(read);
  }
  FValues.emplace(folded, value);
  return value;
}

void HostConfig::SetText(std::u16string_view keyPath, std::u16string_view text) {
  const std::lock_guard lock(FLock);
  FValues[Folded(keyPath)] = std::u16string(text);
  // With a file named, every set is written through at once rather than held until Flush.
  if (FFile.empty()) return;
  const auto [section, key] = SectionAndKey(keyPath);
  platform::WritePrivateProfileStringW(section, key, text, FFile);
}

void HostConfig::Delete(std::u16string_view keyPath) {
  const std::lock_guard lock(FLock);
  // Only the cache records the deletion; from then on reads answer none without consulting the
  // file.
  FValues[Folded(keyPath)] = std::nullopt;
}

void HostConfig::Flush() {
  ++FFlushes;
  if (!FFile.empty()) platform::FlushPrivateProfile(FFile);
}

}  // namespace fanhost
