#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/api.h"
#include "platform/thread.h"

// The message pump of the calling thread, as a host runs it: it delivers timer ticks and window
// events of the calling thread.
namespace platform {

struct PumpResult {
  std::uint32_t messages = 0;       // every message dispatched
  std::uint32_t timerMessages = 0;  // of which timer ticks
  bool quit = false;                // a quit request was seen, and taken from the queue
  int quitCode = 0;                 // the code it carried
};

// Dispatches every message that is due now and returns without waiting.
VF_PLATFORM_API PumpResult PumpMessages();

// Posts a quit request with the code to the calling thread, as a loop of its own that took one
// from the queue hands it on to the loop outside. Only Windows has them; elsewhere nothing is
// posted, and no pump ever reports one.
VF_PLATFORM_API void PostQuit(int code);

inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

// Sleeps until a message is due for the calling thread (a window event, a timer coming due),
// another thread wakes it (WakeThread), or the time-out passes (kWaitForever: none). A wake-up
// that came while the thread was busy ends the wait at once.
VF_PLATFORM_API void WaitForMessages(std::uint32_t timeoutMs);

// Ends the thread's current or next wait for messages, for work left to it that is no message of
// the window system's (work handed over, a job queued).
VF_PLATFORM_API void WakeThread(ThreadId thread);

// For a thread whose loop is somebody else's (a player's main loop), which never waits here: the
// request is called, from whichever thread wakes this one, whenever this thread's messages want
// pumping. It must only ask that loop to pump soon; an empty request ends it. Windows wakes such a
// loop by itself, so there it is never called.
VF_PLATFORM_API void SetPumpRequest(std::function<void()> request);

// How long until the calling thread's next timer comes due (0 when one is due now); none while
// it has no timer. Only the portable back end keeps timers of its own; on Windows, where the
// system's loop delivers them, it is always none.
VF_PLATFORM_API std::optional<std::uint32_t> TimeToNextTimer();

}  // namespace platform
