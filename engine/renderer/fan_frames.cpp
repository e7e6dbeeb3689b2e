/*
 * Loads a fan skin's frames by trying frame numbers 0, 1, 2 and so on until one fails, keeping
 * each loaded graphic in frame order and recording the count after every reload.
 */
#include "engine/renderer/fan_frames.h"

#include "platform/text.h"
#include "engine/errors.h"
#include "engine/renderer/image_catalogue.h"

namespace vf {

TFanFrames::TFanFrames(std::int32_t AFanIndex, bool AIsGdiPlus) : FIsGdiPlus(AIsGdiPlus) {
  FInfo.FanCount = CountFanSkins();
  FInfo.FanIndex = AFanIndex;
  SetSkinFanIndex(FInfo.FanIndex);
}

std::int32_t TFanFrames::CountFanSkins() { return vf::CountFanSkins(); }

void TFanFrames::SetIsGdiPlus(bool Value) {
  FIsGdiPlus = Value;
  SetSkinFanIndex(FInfo.FanIndex);
}

void TFanFrames::SetSkinFanIndex(std::int32_t Value) {
  FInfo.FanIndex = Value;
  // Clearing first makes a reload replace the set; the loop stops at the first gap, so frames 0, 1
  // and 3 give a count of 2.
  FFrames.clear();
  std::int32_t frame = 0;
  while (TryLoadFrame(FormatName(kFanFrameFormat, {FInfo.FanIndex, frame}))) ++frame;
  if (FFrames.empty()) {
    // The error names frame 0, the one a usable skin must have.
    const std::u16string missing = FormatName(kFanFrameFormat, {FInfo.FanIndex, 0});
    throw Exception("Bitmap \"" + platform::Utf16ToUtf8(missing) + "\" not found");
  }
  FInfo.FramesCount = static_cast<std::int32_t>(FFrames.size());
}

bool TFanFrames::TryLoadFrame(const std::u16string& AName) {
  auto graphic = TFanGraphic::Create(FIsGdiPlus);
  if (!TryLoadPart(*graphic, AName)) return false;
  FFrames.push_back(std::move(graphic));
  return true;
}

TFanGraphic& TFanFrames::GetFrame(std::int32_t AIndex) const {
  // Negative indices are caught before the size_t cast, which would otherwise turn them into huge
  // values.
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FFrames.size())
    throw EArgumentOutOfRangeException();
  return *FFrames[static_cast<std::size_t>(AIndex)];
}

}  // namespace vf
