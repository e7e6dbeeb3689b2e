#include "platform/thread.h"

#include <pthread.h>
#include <unistd.h>

namespace platform {

ThreadId CurrentThreadId() { return static_cast<ThreadId>(::gettid()); }

// Linux keeps 15 bytes of a thread's name.
void NameCurrentThread(const char* name) { ::pthread_setname_np(::pthread_self(), name); }

}  // namespace platform
