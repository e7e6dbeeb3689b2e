// Per-monitor awareness and DPI queries, each function found in user32 or shcore at run time.
#include "dpi_awareness.h"

#include "platform/display_scale.h"

namespace platform::win32 {
namespace {

// DPI_AWARENESS_CONTEXT values, which older SDK headers lack.
const auto kPerMonitorAwareV2 = reinterpret_cast<void*>(static_cast<INT_PTR>(-4));
const auto kPerMonitorAware = reinterpret_cast<void*>(static_cast<INT_PTR>(-3));
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

using SetThreadContext = void*(WINAPI*)(void*);
using GetMonitorDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template <typename Function>
Function Find(const wchar_t* module, const char* name, bool load) {
  HMODULE handle = load ? LoadLibraryW(module) : GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  // The address is cast to the function's own type, which is what GetProcAddress hands out.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

SetThreadContext SetThreadAwareness() {
  static const auto function =
      Find<SetThreadContext>(L"user32.dll", "SetThreadDpiAwarenessContext", false);
  return function;
}

}  // namespace

PerMonitorAwareScope::PerMonitorAwareScope() {
  const SetThreadContext set = SetThreadAwareness();
  if (set == nullptr) return;
  FBefore = set(kPerMonitorAwareV2);
  if (FBefore == nullptr) FBefore = set(kPerMonitorAware);
}

PerMonitorAwareScope::~PerMonitorAwareScope() {
  if (FBefore != nullptr) SetThreadAwareness()(FBefore);
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return DisplayScale::kBaseDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : DisplayScale::kBaseDpi;
}

UINT DpiOfMonitor(HMONITOR monitor) {
  // shcore is loaded once and kept: the process may ask again at every window it opens.
  static const auto function = Find<GetMonitorDpi>(L"shcore.dll", "GetDpiForMonitor", true);
  UINT x = 0, y = 0;
  if (function != nullptr && monitor != nullptr &&
      SUCCEEDED(function(monitor, kEffectiveDpi, &x, &y)) && y != 0)
    return y;
  return SystemDpi();
}

}  // namespace platform::win32

namespace platform {

DisplayScale DisplayScaleAt(Point screenPoint) {
  const win32::PerMonitorAwareScope aware;
  const HMONITOR monitor =
      MonitorFromPoint({screenPoint.X, screenPoint.Y}, MONITOR_DEFAULTTONEAREST);
  return DisplayScale(static_cast<int>(win32::DpiOfMonitor(monitor)));
}

}  // namespace platform
