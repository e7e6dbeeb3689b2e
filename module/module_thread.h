#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/thread.h"

// The thread the module keeps for its clock and its windows in a player whose own toolkit owns
// the main loop and never pumps our platform's messages: the player's Linux build. It pumps them
// from the plug-in's Initialize until its Finalize, runs the work other threads hand it in the
// order it came, and never touches the player's toolkit. Between those it sleeps until a job, a
// window event or a timer of its own comes due.
namespace vf {

// Whether the current interface's player pumps our messages itself (Windows, where one message
// loop serves the player and its plug-ins) or the module needs a thread of its own (Linux).
#ifdef _WIN32
inline constexpr bool kModuleKeepsItsOwnThread = false;
#else
inline constexpr bool kModuleKeepsItsOwnThread = true;
#endif

// The thread's name, as the system's tools list it.
inline constexpr const char* kModuleThreadName = "vindelux-fan";

class TModuleThread {
 public:
  // Starts the thread and returns once it pumps.
  TModuleThread();
  // Runs what was handed over, ends the thread and joins it.
  ~TModuleThread();
  TModuleThread(const TModuleThread&) = delete;
  TModuleThread& operator=(const TModuleThread&) = delete;

  // Runs the work on the thread and returns once it is done, passing on what it throws; the
  // thread itself runs it at once.
  void Run(const std::function<void()>& work);
  // Runs the jobs waiting for the calling thread when it is a module's thread: a modal loop that
  // runs on it as one job serves the player's other calls meanwhile.
  static void RunWaitingJobs();

  platform::ThreadId Id() const { return FId; }

 private:
  // One piece of work, kept by the thread that waits for it.
  struct TJob {
    const std::function<void()>& Work;
    std::exception_ptr Failure;
    bool Done = false;
  };
  void Serve();
  // Runs the oldest waiting job; false when none waits.
  bool RunNextJob();

  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TJob*> FQueue;
  bool FStopping = false;
  platform::ThreadId FId = 0;
  std::thread FThread;  // last: it starts once the rest is made
};

}  // namespace vf
