/*
 * Implements the core and its string objects as plug-ins see them: constant slot tables of free
 * functions cast the interface pointer back to HostString or HostCore and do the work there.
 * Strings are reference-counted, start with one reference for whoever created them, and delete
 * themselves when released to zero. ToText and FromText carry text between the player's character
 * type and UTF-16. The core hands out itself and the configuration service, makes empty strings,
 * and names the profile folder. It holds at most one registered embedded visualisation, releasing
 * it on unregistration or when the core is destroyed.
 */
#include "players/fanhost/host_core.h"

#include <functional>
#include <utility>

#include "platform/text.h"

namespace fanhost {

namespace {

using Text = std::basic_string<aimp::TChar>;
using TextView = std::basic_string_view<aimp::TChar>;

// The player keeps its text in its platform's form; one of each pair serves it.
[[maybe_unused]] std::u16string ToText(std::u16string_view text, char16_t) {
  return std::u16string(text);
}
[[maybe_unused]] std::string ToText(std::u16string_view text, char) {
  return platform::Utf16ToUtf8(text);
}
// The TChar{} argument only picks the overload: UTF-16 is kept for a char16_t player and converted
// to UTF-8 for a char player.
Text ToText(std::u16string_view text) { return ToText(text, aimp::TChar{}); }
[[maybe_unused]] std::u16string FromText(std::u16string_view text) { return std::u16string(text); }
// This overload is picked by the view's character type and turns the player's text back into
// UTF-16.
[[maybe_unused]] std::u16string FromText(std::string_view text) {
  return platform::Utf8ToUtf16(text);
}

// The count starts at one, the reference of whoever created the string.
struct HostString final : aimp::IAIMPString {
  explicit HostString(Text value);
  std::atomic<std::uint32_t> refs{1};
  Text text;
};

HostString& Self(aimp::IAIMPString* view) { return *static_cast<HostString*>(view); }
// The IUnknown slots get the pointer handed out as the string, so reinterpreting it reaches the
// same object.
HostString& Self(aimp::IUnknown* view) { return Self(reinterpret_cast<aimp::IAIMPString*>(view)); }

bool InRange(const HostString& s, std::int32_t index, std::int32_t count = 1) {
  // The sum is taken in size_t, so large int32 values cannot wrap. For a five-character text,
  // index 3 with count 2 passes, index 4 with count 2 fails, and index 5 with count 0 passes.
  return index >= 0 && count >= 0 &&
         static_cast<std::size_t>(index) + static_cast<std::size_t>(count) <= s.text.size();
}

// Texts given as a pointer and a count, a count below zero meaning up to the terminating zero.
TextView Items(const aimp::TChar* items, std::int32_t count) {
  // A null pointer gives empty text whatever the count, so SetData with null clears the string.
  if (items == nullptr) return {};
  return count < 0 ? TextView(items) : TextView(items, static_cast<std::size_t>(count));
}

aimp::HResult VF_STDCALL StringQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                              void** object) {
  if (object == nullptr) return aimp::kPointer;
  *object = nullptr;
  // Only these two identities answer, and the reference added goes to the caller.
  if (iid == nullptr || (*iid != aimp::kIidUnknown && *iid != aimp::kIidAIMPString))
    return aimp::kNoInterface;
  ++Self(self).refs;
  *object = self;
  return aimp::kOk;
}
std::uint32_t VF_STDCALL StringAddRef(aimp::IUnknown* self) { return ++Self(self).refs; }
std::uint32_t VF_STDCALL StringRelease(aimp::IUnknown* self) {
  const std::uint32_t left = --Self(self).refs;
  // At zero the object deletes itself, which is why the count was read into left first and the
  // object is not touched afterwards.
  if (left == 0) delete &Self(self);
  return left;
}
aimp::HResult VF_STDCALL StringGet(aimp::IAIMPString* self, std::int32_t index, aimp::TChar* item) {
  if (item == nullptr) return aimp::kPointer;
  // The index must lie inside the text; on failure the output character is left unchanged.
  if (!InRange(Self(self), index)) return aimp::kInvalidArgument;
  *item = Self(self).text[static_cast<std::size_t>(index)];
  return aimp::kOk;
}
// The pointer is into the string's own buffer: it reflects later Set calls, and calls that change
// the length, such as Add or Delete, may move it.
aimp::TChar* VF_STDCALL StringGetData(aimp::IAIMPString* self) { return Self(self).text.data(); }
std::int32_t VF_STDCALL StringGetLength(aimp::IAIMPString* self) {
  return static_cast<std::int32_t>(Self(self).text.size());
}
std::int32_t VF_STDCALL StringGetHashCode(aimp::IAIMPString* self) {
  // The size_t hash is narrowed to the int32 the slot returns.
  return static_cast<std::int32_t>(std::hash<Text>{}(Self(self).text));
}
aimp::HResult VF_STDCALL StringSet(aimp::IAIMPString* self, std::int32_t index, aimp::TChar item) {
  if (!InRange(Self(self), index)) return aimp::kInvalidArgument;
  Self(self).text[static_cast<std::size_t>(index)] = item;
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringSetData(aimp::IAIMPString* self, const aimp::TChar* items,
                                       std::int32_t count) {
  Self(self).text = Items(items, count);
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringAdd(aimp::IAIMPString* self, aimp::IAIMPString* s) {
  if (s == nullptr) return aimp::kPointer;
  // The argument is cast to HostString rather than read through its slots, so it has to be a
  // string made here.
  Self(self).text += Self(s).text;
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringAdd2(aimp::IAIMPString* self, const aimp::TChar* items,
                                    std::int32_t count) {
  Self(self).text += Items(items, count);
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringClone(aimp::IAIMPString* self, aimp::IAIMPString** s) {
  if (s == nullptr) return aimp::kPointer;
  *s = new HostString(Self(self).text);
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringDelete(aimp::IAIMPString* self, std::int32_t index,
                                      std::int32_t count) {
  // The whole span must lie inside the text: for "abcde", index 1 with count 3 leaves "ae".
  if (!InRange(Self(self), index, count)) return aimp::kInvalidArgument;
  Self(self).text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringInsert2(aimp::IAIMPString* self, std::int32_t index,
                                       const aimp::TChar* items, std::int32_t count) {
  // A count of zero in the range check lets the index equal the length, so inserting at the end
  // appends.
  if (!InRange(Self(self), index, 0)) return aimp::kInvalidArgument;
  Self(self).text.insert(static_cast<std::size_t>(index), Items(items, count));
  return aimp::kOk;
}
aimp::HResult VF_STDCALL StringInsert(aimp::IAIMPString* self, std::int32_t index,
                                      aimp::IAIMPString* s) {
  if (s == nullptr) return aimp::kPointer;
  // The copy keeps the inserted text apart from the target, so inserting a string into itself does
  // not read from the buffer being changed.
  const Text copy = Self(s).text;
  return StringInsert2(self, index, copy.data(), static_cast<std::int32_t>(copy.size()));
}
aimp::HResult VF_STDCALL StringSubString(aimp::IAIMPString* self, std::int32_t index,
                                         std::int32_t count, aimp::IAIMPString** s) {
  if (s == nullptr) return aimp::kPointer;
  // The span follows the same range rule as Delete, and the new string carries one reference for
  // the caller.
  if (!InRange(Self(self), index, count)) return aimp::kInvalidArgument;
  *s = new HostString(
      Self(self).text.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count)));
  return aimp::kOk;
}
// What a visualisation has no use for: searching, comparing and case changes.
aimp::HResult VF_STDCALL StringChangeCase(aimp::IAIMPString*, std::int32_t) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringCompare(aimp::IAIMPString*, aimp::IAIMPString*, std::int32_t*,
                                       aimp::Bool32) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringCompare2(aimp::IAIMPString*, const aimp::TChar*, std::int32_t,
                                        std::int32_t*, aimp::Bool32) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringFind(aimp::IAIMPString*, aimp::IAIMPString*, std::int32_t*,
                                    std::int32_t, std::int32_t) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringFind2(aimp::IAIMPString*, const aimp::TChar*, std::int32_t,
                                     std::int32_t*, std::int32_t, std::int32_t) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringReplace(aimp::IAIMPString*, aimp::IAIMPString*, aimp::IAIMPString*,
                                       std::int32_t) {
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL StringReplace2(aimp::IAIMPString*, const aimp::TChar*, std::int32_t,
                                        const aimp::TChar*, std::int32_t, std::int32_t) {
  return aimp::kNotImplemented;
}

// The table is initialised by position, so this order must follow the fields of the slot table
// type.
constexpr aimp::IAIMPStringVtbl kStringSlots = {
    {StringQueryInterface, StringAddRef, StringRelease},
    StringGet,
    StringGetData,
    StringGetLength,
    StringGetHashCode,
    StringSet,
    StringSetData,
    StringAdd,
    StringAdd2,
    StringChangeCase,
    StringClone,
    StringCompare,
    StringCompare2,
    StringDelete,
    StringFind,
    StringFind2,
    StringInsert,
    StringInsert2,
    StringReplace,
    StringReplace2,
    StringSubString,
};

HostString::HostString(Text value) : aimp::IAIMPString{&kStringSlots}, text(std::move(value)) {}

HostCore& Core(aimp::IUnknown* view) {
  // The pointer is first taken as the core interface, then cast down to HostCore, which derives
  // from it.
  return *static_cast<HostCore*>(reinterpret_cast<aimp::IAIMPCore*>(view));
}
HostCore& Core(aimp::IAIMPCore* view) { return *static_cast<HostCore*>(view); }

aimp::HResult VF_STDCALL CoreQueryInterface(aimp::IUnknown* self, const aimp::Guid* iid,
                                            void** object) {
  return Core(self).QueryInterface(iid, object);
}
std::uint32_t VF_STDCALL CoreAddRef(aimp::IUnknown* self) { return Core(self).AddRef(); }
std::uint32_t VF_STDCALL CoreRelease(aimp::IUnknown* self) { return Core(self).Release(); }
aimp::HResult VF_STDCALL CoreCreateObject(aimp::IAIMPCore* self, aimp::ConstIid iid,
                                          void** object) {
  return Core(self).CreateObject(aimp::IidIn(iid), object);
}
aimp::HResult VF_STDCALL CoreGetPath(aimp::IAIMPCore* self, std::int32_t pathId,
                                     aimp::IAIMPString** value) {
  return Core(self).GetPath(pathId, value);
}
aimp::HResult VF_STDCALL CoreRegisterExtension(aimp::IAIMPCore* self, aimp::ConstIid serviceIid,
                                               aimp::IUnknown* extension) {
  return Core(self).RegisterExtension(aimp::IidIn(serviceIid), extension);
}
aimp::HResult VF_STDCALL CoreRegisterService(aimp::IAIMPCore*, aimp::IUnknown*) {
  // Registering a service is refused; plug-ins can only register extensions.
  return aimp::kNotImplemented;
}
aimp::HResult VF_STDCALL CoreUnregisterExtension(aimp::IAIMPCore* self, aimp::IUnknown* extension) {
  return Core(self).UnregisterExtension(extension);
}

constexpr aimp::IAIMPCoreVtbl kCoreSlots = {
    {CoreQueryInterface, CoreAddRef, CoreRelease},
    CoreCreateObject,
    CoreGetPath,
    CoreRegisterExtension,
    CoreRegisterService,
    CoreUnregisterExtension,
};

}  // namespace

// The text is converted into the player's character form, and the caller owns the string's one
// reference.
aimp::IAIMPString* NewHostString(std::u16string_view text) { return new HostString(ToText(text)); }

std::u16string TextOf(aimp::IAIMPString* text) {
  if (text == nullptr) return {};
  // The text is read through the string's slots rather than by a cast, so any object offering the
  // string slots is accepted.
  const aimp::TChar* data = text->Vtbl->GetData(text);
  const std::int32_t length = text->Vtbl->GetLength(text);
  // A null string, no data, or a length of zero or less all give empty text.
  if (data == nullptr || length <= 0) return {};
  return FromText(TextView(data, static_cast<std::size_t>(length)));
}

// The configuration may be null, in which case QueryInterface answers no config service.
HostCore::HostCore(std::u16string profileFolder, std::unique_ptr<HostConfig> config)
    : aimp::IAIMPCore{&kCoreSlots},
      FProfileFolder(std::move(profileFolder)),
      FConfig(std::move(config)) {}

// The player's services are reached by asking the core for them.
aimp::HResult HostCore::QueryInterface(const aimp::Guid* iid, void** object) {
  // The out pointer is cleared first, so it holds null on every failure after this check.
  if (object == nullptr) return aimp::kPointer;
  *object = nullptr;
  if (iid == nullptr) return aimp::kNoInterface;
  if (*iid == aimp::kIidUnknown || *iid == aimp::kIidAIMPCore) {
    AddRef();
    *object = static_cast<aimp::IAIMPCore*>(this);
    return aimp::kOk;
  }
  // The config service is the held HostConfig, and its own count takes the reference. Asking when
  // no config is held falls through to no interface.
  if (*iid == aimp::kIidAIMPServiceConfig && FConfig) {
    FConfig->AddRef();
    *object = static_cast<aimp::IAIMPServiceConfig*>(FConfig.get());
    return aimp::kOk;
  }
  return aimp::kNoInterface;
}

// Only a reference still held is released; UnregisterExtension clears the field, so nothing is
// released twice.
HostCore::~HostCore() {
  // A plug-in that never unregistered: the core lets go of it with the player.
  if (FVisualization != nullptr)
    FVisualization->Vtbl->Unknown.Release(aimp::AsUnknown(FVisualization));
}

aimp::HResult HostCore::CreateObject(const aimp::Guid* iid, void** object) {
  if (object == nullptr) return aimp::kPointer;
  *object = nullptr;
  // Only strings can be created, and each comes out empty with one reference.
  if (iid == nullptr || *iid != aimp::kIidAIMPString) return aimp::kNoInterface;
  *object = NewHostString({});
  return aimp::kOk;
}

aimp::HResult HostCore::GetPath(std::int32_t pathId, aimp::IAIMPString** value) {
  if (value == nullptr) return aimp::kPointer;
  *value = nullptr;
  // Only the profile path is known; any other id is an invalid argument.
  if (pathId != aimp::kCorePathProfile) return aimp::kInvalidArgument;
  *value = NewHostString(FProfileFolder);
  return aimp::kOk;
}

aimp::HResult HostCore::RegisterExtension(const aimp::Guid* serviceIid, aimp::IUnknown* extension) {
  if (serviceIid == nullptr || extension == nullptr) return aimp::kPointer;
  // The service asked for is recorded before any check, so a refused registration still leaves its
  // IID behind.
  FRegisteredService = *serviceIid;
  if (*serviceIid != aimp::kIidAIMPServiceVisualizations) return aimp::kNoInterface;
  // This player shows one visualisation at a time.
  if (FVisualization != nullptr) return aimp::kFail;
  void* visualization = nullptr;
  // The reference this query adds is the one the core keeps until unregistration or until the core
  // is destroyed.
  const aimp::HResult found = extension->Vtbl->QueryInterface(
      extension, &aimp::kIidAIMPExtensionEmbeddedVisualization, &visualization);
  // An object that does not answer the embedded visualisation interface is refused with no
  // interface.
  if (found != aimp::kOk || visualization == nullptr) return aimp::kNoInterface;
  FVisualization = static_cast<aimp::IAIMPExtensionEmbeddedVisualization*>(visualization);
  return aimp::kOk;
}

aimp::HResult HostCore::UnregisterExtension(aimp::IUnknown* extension) {
  if (extension == nullptr) return aimp::kPointer;
  // The extension matches only when the pointer passed equals the held visualisation's IUnknown
  // view; any other pointer, or none held, is an invalid argument.
  if (FVisualization == nullptr || aimp::AsUnknown(FVisualization) != extension)
    return aimp::kInvalidArgument;
  // The field is cleared by exchange before Release runs, so code reached from Release sees no
  // visualisation held.
  FVisualization->Vtbl->Unknown.Release(aimp::AsUnknown(std::exchange(FVisualization, nullptr)));
  return aimp::kOk;
}

}  // namespace fanhost
