#pragma once

#include <windows.h>

// Per-monitor DPI awareness for the windows this code makes, where the system has it (Windows 10
// version 1607 on). A player that is itself DPI-aware does not let the system enlarge the windows
// made in its process, so they size themselves; a DPI-unaware thread would see coordinates the
// system scales, so every window operation here runs per-monitor aware, in physical pixels. The
// functions are looked up at run time: older systems (and wine) may lack them.
namespace platform::win32 {

// Makes the calling thread per-monitor aware for the scope's life (windows created inside are
// per-monitor aware for good), then puts its awareness back. Does nothing where the system has no
// per-thread awareness.
class PerMonitorAwareScope {
 public:
  PerMonitorAwareScope();
  ~PerMonitorAwareScope();
  PerMonitorAwareScope(const PerMonitorAwareScope&) = delete;
  PerMonitorAwareScope& operator=(const PerMonitorAwareScope&) = delete;

 private:
  void* FBefore = nullptr;
};

// The effective DPI of a monitor; the system's DPI where monitors have none of their own.
UINT DpiOfMonitor(HMONITOR monitor);

// The system's DPI: LOGPIXELSY of the screen.
UINT SystemDpi();

}  // namespace platform::win32
