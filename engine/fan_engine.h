#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/animation_state.h"
#include "engine/parametrs.h"
#include "engine/renderer/fans.h"
#include "engine/renderer/imaging_lifetime.h"
#include "platform/canvas.h"
#include "platform/surface.h"
#include "platform/window.h"

// One set of fans: the level history and the clock's state, the user's parameters, and the scene
// drawn from them at the area's size. It knows no player and has no timer: whoever drives it hands
// in levels, the area's size and the parameters, calls Tick once per clock period (from a real
// 30 ms timer, from drawing, or from a stream's time), and asks for the picture. Fed the same
// levels, sizes, parameters and ticks, two engines paint the same pixels.
//
// Threads: the scene and the parameters belong to the engine's owner, one thread at a time (a
// caller that shares the engine holds its own lock around these calls). The clock's state is
// atomic, so TakeLevels and Tick may come from another thread while the owner draws; its frame
// indices reach the picture at the next draw.
namespace vf {

class TFanEngine {
 public:
  // With a clock state of its own.
  TFanEngine();
  // Sharing a clock state that outlives it, as the plug-in objects of one module share theirs.
  explicit TFanEngine(TAnimationState& animation);
  TFanEngine(const TFanEngine&) = delete;
  TFanEngine& operator=(const TFanEngine&) = delete;

  // A level of each channel as a player reports it (0 to 100), appended to the history the clock
  // averages.
  void TakeLevels(std::int32_t levelL, std::int32_t levelR);
  // One period of the clock; whether either fan turned.
  bool Tick();

  // The parameters the clock and the next scene use; the scene is left as it is.
  void SetParametrs(const TParametrs& parametrs);
  // The same, and the scene takes their skins at once: a scene is made when there is none and
  // `makeScene` says so. Throws as TFans does for a skin without frames.
  void ShowParametrs(const TParametrs& parametrs, bool makeScene);
  const TParametrs& Parametrs() const { return FParametrs; }

  // A new scene at the current size for the current parameters, replacing any; throws as TFans
  // does for a skin without frames, leaving the scene as it was.
  void MakeScene();
  // Drops the scene and every image it holds.
  void DropScene() { FFans.reset(); }
  // The area's size, for the scene and any scene made later; the scene is rebuilt.
  void SetSize(std::int32_t width, std::int32_t height);
  // Both fans back to their first frames, as a resized area shows them.
  void RestartFrames();

  // The picture at the clock's frames, onto a device context or a canvas; nothing without a
  // scene.
  void DrawTo(platform::DeviceContext dc);
  void PaintTo(platform::Canvas canvas);
  // The same into the caller's pixels (a video frame, a view's picture): one copy of the whole
  // picture, or of the given rectangles alone where only they changed. Returns the part of the
  // target the picture covers, from its top-left corner: empty without a scene, smaller than the
  // target when the scene is.
  platform::Rect CopyPictureTo(platform::PixelBuffer& target,
                               std::span<const platform::Rect> only = {});

  // Where the fans are drawn in the area, one square each: all a turn changes in the picture.
  // None without a scene. Kept by value: asking at every picture costs no allocation.
  struct TFanSquares {
    std::array<platform::Rect, 2> Rects{};
    std::size_t Count = 0;
    std::span<const platform::Rect> View() const { return {Rects.data(), Count}; }
  };
  TFanSquares FanSquares() const;

  const TFans* Fans() const { return FFans.get(); }
  TAnimationState& Animation() { return FAnimation; }

 private:
  // The clock's frame count follows the scene's skin, and the shown indices stay inside it.
  void TakeFramesCount();
  // The scene at the clock's frames; false without a scene.
  bool Update();

  // Before the scene and after it: the imaging library runs while the engine may hold images.
  ImagingUser FImaging;
  std::unique_ptr<TAnimationState> FOwnAnimation;
  TAnimationState& FAnimation;
  TParametrs FParametrs = kDefaultParametrs;
  std::unique_ptr<TFans> FFans;
  std::int32_t FWidth = 0;  // the area's size from the last SetSize, for a scene made later
  std::int32_t FHeight = 0;
};

}  // namespace vf
