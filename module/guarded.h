#pragma once

#include <mutex>

// A value that several threads share, reachable only while its lock is held: the only way to it
// is the accessor Lock() returns. The lock is recursive because the options window raises its
// events from inside calls that already hold it (setting its controls announces the change).
namespace vf {

template <typename T, typename Mutex = std::recursive_mutex>
class TGuarded {
 public:
  class Access {
   public:
    explicit Access(TGuarded& owner) : FLock(owner.FLock), FValue(owner.FValue) {}
    T* operator->() const { return &FValue; }
    T& operator*() const { return FValue; }

   private:
    std::unique_lock<Mutex> FLock;
    T& FValue;
  };

  TGuarded() = default;
  TGuarded(const TGuarded&) = delete;
  TGuarded& operator=(const TGuarded&) = delete;

  Access Lock() { return Access(*this); }

 private:
  Mutex FLock;
  T FValue;
};

}  // namespace vf
