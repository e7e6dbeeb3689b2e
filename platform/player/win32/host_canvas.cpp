// On Windows the canvas is the surface's device context itself.
#include "platform/host_canvas.h"

namespace platform {

struct HostCanvas::Impl {
  DeviceContext target;
};

HostCanvas::HostCanvas(DeviceContext target) : FImpl(std::make_unique<Impl>(Impl{target})) {}
HostCanvas::~HostCanvas() = default;
Canvas HostCanvas::Get() const { return FImpl->target; }
bool HostCanvas::Covers(DeviceContext target) const { return target == FImpl->target; }
void HostCanvas::Finish() {}

}  // namespace platform
