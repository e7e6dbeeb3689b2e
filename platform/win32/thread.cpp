#include "platform/thread.h"

#include <windows.h>

namespace platform {

ThreadId CurrentThreadId() { return ::GetCurrentThreadId(); }

// The module keeps no thread of its own on Windows; a name would need SetThreadDescription, which
// older systems lack.
void NameCurrentThread(const char*) {}

// The system lets go of a thread's window state when the thread ends.
void ReleaseThreadState() {}

}  // namespace platform
