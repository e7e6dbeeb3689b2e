#pragma once

#include <memory>

#include "platform/api.h"
#include "platform/canvas.h"
#include "platform/surface.h"

// What a current player hands its visualisation to draw on, made over one of the host's own
// surfaces so that the host shows the result as it shows any surface: the surface's device
// context on Windows; on Linux a cairo context on a cairo image surface over the surface's pixels.
namespace platform {

class HostCanvas {
 public:
  // Over the surface behind the device context, at its present size.
  explicit HostCanvas(DeviceContext target);
  ~HostCanvas();
  HostCanvas(const HostCanvas&) = delete;
  HostCanvas& operator=(const HostCanvas&) = delete;

  // Null when the target is no surface.
  Canvas Get() const;
  // Whether the canvas still covers the target as it now is (same surface, same pixels).
  bool Covers(DeviceContext target) const;
  // Before the host reads the pixels: what the canvas holds back is written into them.
  void Finish();

  struct Impl;

 private:
  std::unique_ptr<Impl> FImpl;
};

}  // namespace platform
