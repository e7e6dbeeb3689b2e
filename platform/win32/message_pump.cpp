#include "platform/message_pump.h"

#include <windows.h>

namespace platform {

PumpResult PumpMessages() {
  PumpResult result;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      result.quit = true;
      result.quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (msg.message == WM_TIMER) ++result.timerMessages;
    ++result.messages;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return result;
}

void PostQuit(int code) { PostQuitMessage(code); }

// kWaitForever is INFINITE.
void WaitForMessages(std::uint32_t timeoutMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

// A thread message with no window wakes the thread's wait and is dropped by any loop's dispatch.
void WakeThread(ThreadId thread) { PostThreadMessageW(static_cast<DWORD>(thread), WM_NULL, 0, 0); }

// The system's loop wakes on every message by itself.
void SetPumpRequest(std::function<void()>) {}

std::optional<std::uint32_t> TimeToNextTimer() { return std::nullopt; }

}  // namespace platform
