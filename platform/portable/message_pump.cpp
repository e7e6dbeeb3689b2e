// Portable message pump: delivers the calling thread's window events, in the order they came,
// then its due timers; timer ticks wait behind input, as WM_TIMER does. A waiting thread sleeps
// until its next timer, a window event routed to it, or a wake-up from another thread.
#include "platform/message_pump.h"

#include <algorithm>

#include "display_watch.h"
#include "thread_wakeup.h"
#include "timer_queue.h"
#include "window_system.h"

namespace platform {

PumpResult PumpMessages() {
  PumpResult result;
  const std::uint32_t windowMessages = portable::DispatchWindowEvents();
  result.timerMessages = portable::DispatchDueTimers();
  result.messages = windowMessages + result.timerMessages;
  return result;
}

// The portable windows have no quit request of their own: the host ends its loop itself.
void PostQuit(int) {}

void WaitForMessages(std::uint32_t timeoutMs) {
  using portable::Clock;
  const auto now = Clock::now();
  std::optional<Clock::time_point> until;
  const auto notLaterThan = [&](Clock::time_point when) {
    if (!until || when < *until) until = when;
  };
  if (timeoutMs != kWaitForever) notLaterThan(now + std::chrono::milliseconds(timeoutMs));
  if (const auto next = portable::NextTimerDue()) notLaterThan(*next);
  // A window moved after the pointer follows it between the pointer's own events too; and a
  // display whose connection cannot be watched (not X11) is looked at in short steps.
  constexpr auto kStep = std::chrono::milliseconds(8);
  switch (portable::PendingWindowWork()) {
    case portable::WindowWork::Events: return;
    case portable::WindowWork::Drag: notLaterThan(now + kStep); break;
    case portable::WindowWork::Idle: break;
  }
  if (!portable::DisplayWakesWaiters()) notLaterThan(now + kStep);
  auto& wakeup = portable::CurrentThreadWakeup();
  if (until)
    wakeup.WaitUntil(*until);
  else
    wakeup.Wait();
}

std::optional<std::uint32_t> TimeToNextTimer() {
  const auto next = portable::NextTimerDue();
  if (!next) return std::nullopt;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*next - portable::Clock::now()).count();
  return static_cast<std::uint32_t>(std::clamp<long long>(left, 0, kWaitForever - 1));
}

}  // namespace platform
