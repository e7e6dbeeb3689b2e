#pragma once

#include <string_view>
#include <vector>

#include "engine/options/skin/skin.h"

namespace vf::skin {

// The names of the five skins embedded in the module, written only here: the skins carry them, and
// whoever picks a skin names it with them.
inline constexpr std::u16string_view kDeepSkin = u"Deep (internal)";
inline constexpr std::u16string_view kDarkGlassSkin = u"DarkGlass (internal)";
inline constexpr std::u16string_view kMacOSSkin = u"MacOS (internal)";
inline constexpr std::u16string_view kTvBSkin = u"TV-b (internal)";
inline constexpr std::u16string_view kColdSkin = u"Cold (internal)";

// The five skins in their stored order: Deep, DarkGlass, MacOS, TV-b, Cold.
std::vector<TSkin> InternalSkins();

// The look without a skin: the stored black window with black labels and plain grey controls.
const TSkin& PlainLook();

}  // namespace vf::skin
