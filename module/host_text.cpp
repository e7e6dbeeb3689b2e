/*
 * Converts between the module's UTF-16 text and the host's aimp::TChar text: it copies where TChar
 * is char16_t and converts through UTF-8 where it is char.
 */
#include "module/host_text.h"

#include "platform/text.h"

namespace vf {

namespace {

// One of each pair serves the platform's form of the text.
[[maybe_unused]] std::u16string Widen(std::u16string_view text) { return std::u16string(text); }
[[maybe_unused]] std::u16string Widen(std::string_view text) { return platform::Utf8ToUtf16(text); }
[[maybe_unused]] std::u16string AsHost(std::u16string_view text, char16_t) {
  return std::u16string(text);
}
[[maybe_unused]] std::string AsHost(std::u16string_view text, char) {
  return platform::Utf16ToUtf8(text);
}

}  // namespace

// The empty TChar passed here only chooses the AsHost overload by its type, and its value is never
// read.
THostText ToHostText(std::u16string_view text) { return AsHost(text, aimp::TChar{}); }

std::u16string FromHostText(const aimp::TChar* items, std::int32_t count) {
  if (items == nullptr || count < 1) return {};
  return Widen(std::basic_string_view<aimp::TChar>(items, static_cast<std::size_t>(count)));
}

}  // namespace vf
