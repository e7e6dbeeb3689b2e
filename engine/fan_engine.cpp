/*
 * The engine passes levels and ticks to the clock state, keeps the parameters, and builds or
 * adjusts the TFans scene that draws the clock's two frame indices. MakeScene and ShowParametrs
 * change the scene and then call TakeFramesCount, which stores the scene's frame count in the
 * clock state and wraps the indices it shows. Every drawing path goes through Update, which hands
 * the current indices to the scene before painting and does nothing while there is no scene.
 */
#include "engine/fan_engine.h"

#include "engine/frame_clock.h"

namespace vf {

// FOwnAnimation is declared before FAnimation, so the owned state exists before the reference
// binds to it.
TFanEngine::TFanEngine()
    : FOwnAnimation(std::make_unique<TAnimationState>()), FAnimation(*FOwnAnimation) {}

// FOwnAnimation stays null here, so the caller's state must outlive the engine.
TFanEngine::TFanEngine(TAnimationState& animation) : FAnimation(animation) {}

void TFanEngine::TakeLevels(std::int32_t levelL, std::int32_t levelR) {
  PushLevels(FAnimation, levelL, levelR);
}

bool TFanEngine::Tick() { return FrameClockStep(FAnimation); }

void TFanEngine::SetParametrs(const TParametrs& parametrs) {
  FParametrs = parametrs;
  Store(FAnimation.Speed, parametrs.Speed);
  Store(FAnimation.Fan, parametrs.Fan);
  Store(FAnimation.Background, parametrs.Background);
}

void TFanEngine::ShowParametrs(const TParametrs& parametrs, bool makeScene) {
  FParametrs = parametrs;
  if (FFans == nullptr) {
    if (makeScene) MakeScene();
  } else {
    FFans->SetSkinFanIndex(parametrs.Fan);
    // A new fan skin can bring a different frame count, so the count is taken right after the fan
    // skin changes.
    TakeFramesCount();
    FFans->SetSkinBackgroundIndex(parametrs.Background);
  }
  // Runs in both branches, so the clock state gets the speed, fan and background even when no
  // scene exists.
  SetParametrs(parametrs);
}

void TFanEngine::MakeScene() {
  FFans = std::make_unique<TFans>(FParametrs.Fan, FParametrs.Background, FWidth, FHeight, true);
  TakeFramesCount();
}

void TFanEngine::RestartFrames() {
  Store(FAnimation.Frame1, 0);
  Store(FAnimation.Frame2, 0);
}

void TFanEngine::SetSize(std::int32_t width, std::int32_t height) {
  FWidth = width;
  FHeight = height;
  if (FFans != nullptr) FFans->SetSize(width, height);
}

void TFanEngine::DrawTo(platform::DeviceContext dc) {
  if (Update()) FFans->DrawTo(dc);
}

void TFanEngine::PaintTo(platform::Canvas canvas) {
  if (Update()) FFans->PaintTo(canvas);
}

platform::Rect TFanEngine::CopyPictureTo(platform::PixelBuffer& target,
                                         std::span<const platform::Rect> only) {
  // Without a scene nothing is copied and the covered part is an empty rectangle.
  if (FFans == nullptr) return {};
  return FFans->CopyTo(target, Load(FAnimation.Frame1), Load(FAnimation.Frame2), only);
}

TFanEngine::TFanSquares TFanEngine::FanSquares() const {
  TFanSquares squares;
  if (FFans == nullptr) return squares;
  for (const TFans::TBitmapFrame* position :
       {&FFans->BitmapFrames().Frame1, &FFans->BitmapFrames().Frame2}) {
    // A frame at X -1 or with no area adds no square, so Count ends at 0, 1 or 2 and stays inside
    // the array.
    if (position->Pos.X == -1 || position->Width <= 0 || position->Height <= 0) continue;
    squares.Rects[squares.Count++] = {position->Pos.X, position->Pos.Y,
                                      position->Pos.X + position->Width,
                                      position->Pos.Y + position->Height};
  }
  return squares;
}

void TFanEngine::TakeFramesCount() {
  const std::int32_t count = FFans->FramesCount();
  Store(FAnimation.FramesCount, count);
  // With no frames the indices are left as they are.
  if (count <= 0) return;
  // The clock may store a new index meanwhile: each one is wrapped in one atomic step.
  WrapIndex(FAnimation.Frame1, count);
  WrapIndex(FAnimation.Frame2, count);
}

bool TFanEngine::Update() {
  if (FFans == nullptr) return false;
  FFans->UpdateFan(Load(FAnimation.Frame1), Load(FAnimation.Frame2));
  return true;
}

}  // namespace vf
