#include "fan_skins.h"

namespace artgen {

const std::vector<FanSkin>& FanSkins() {
  static const std::vector<FanSkin> skins{
      {kSkin0Size, kSkin0Frames, RenderFanSkin0, RenderFanSkin0Layer},
      {kSkin1Size, kSkin1Frames, RenderFanSkin1, RenderFanSkin1Layer},
      {kSkin2Size, kSkin2Frames, RenderFanSkin2, RenderFanSkin2Layer},
  };
  return skins;
}

}  // namespace artgen
