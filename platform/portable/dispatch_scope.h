#pragma once

// Marks the calling thread as dispatching a timer tick or a window event into a module: module
// holds released meanwhile are returned when the outermost scope ends, after the module's code has
// returned into the platform.
namespace platform::portable {

class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

}  // namespace platform::portable
