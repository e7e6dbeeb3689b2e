#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module/aimp_current_sdk.h"

// Text as the player's current interface carries it, aimp::TChar (UTF-16 on Windows, UTF-8 on
// Linux), and as the module keeps it, UTF-16: the one place where the two meet.
namespace vf {

using THostText = std::basic_string<aimp::TChar>;

THostText ToHostText(std::u16string_view text);
// A text the host handed over as its items and their count; a null pointer or a count below 1
// is empty.
std::u16string FromHostText(const aimp::TChar* items, std::int32_t count);

}  // namespace vf
