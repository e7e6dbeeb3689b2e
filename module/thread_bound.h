#pragma once

#include <cassert>
#include <utility>

#include "platform/thread.h"

// A value that belongs to the thread that bound it, as a window or a timer belongs to the thread
// that made it: only that thread reaches the value (debug builds stop at any other), while any
// thread may take it away whole, with its owner, to hand its disposal over to that owner.
namespace vf {

template <typename T>
class TThreadBound {
 public:
  TThreadBound() = default;
  TThreadBound(const TThreadBound&) = delete;
  TThreadBound& operator=(const TThreadBound&) = delete;

  // Whether a value is bound; any thread may ask.
  bool Bound() const { return FValue != T{}; }
  platform::ThreadId Owner() const { return FOwner; }
  bool OwnedByCaller() const { return FOwner == platform::CurrentThreadId(); }

  // Binds the value to the calling thread.
  void Bind(T value) {
    FValue = std::move(value);
    FOwner = platform::CurrentThreadId();
  }

  // The value, for its owner only.
  T& Get() {
    assert(!Bound() || OwnedByCaller());
    return FValue;
  }
  const T& Get() const {
    assert(!Bound() || OwnedByCaller());
    return FValue;
  }

  // Takes the value away, leaving nothing bound; the caller passes it on to its owner.
  struct Taken {
    platform::ThreadId Owner;
    T Value;
  };
  Taken Take() { return {std::exchange(FOwner, 0), std::exchange(FValue, T{})}; }

 private:
  T FValue{};
  platform::ThreadId FOwner = 0;
};

}  // namespace vf
