#pragma once

#include <utility>

#include "module/aimp_current_sdk.h"

// One reference to a reference-counted object, returned when the holder goes: our own objects
// through their methods, the host's interfaces through their slots.
namespace vf {

template <typename T>
class TComRef {
 public:
  TComRef() = default;
  // Takes over a reference the caller already holds.
  static TComRef Adopt(T* object) { return TComRef(object); }
  // Adds a reference of its own.
  static TComRef Share(T* object) {
    if (object != nullptr) AddRefTo(object);
    return TComRef(object);
  }

  TComRef(TComRef&& other) noexcept : FObject(other.Detach()) {}
  TComRef& operator=(TComRef&& other) noexcept {
    TComRef(std::move(other)).Swap(*this);
    return *this;
  }
  TComRef(const TComRef& other) : TComRef(Share(other.FObject)) {}
  TComRef& operator=(const TComRef& other) {
    TComRef(other).Swap(*this);
    return *this;
  }
  ~TComRef() { Reset(); }

  T* Get() const { return FObject; }
  T* operator->() const { return FObject; }
  explicit operator bool() const { return FObject != nullptr; }

  // Gives the reference to the caller.
  T* Detach() { return std::exchange(FObject, nullptr); }
  void Reset() {
    if (T* object = Detach()) ReleaseFrom(object);
  }

 private:
  explicit TComRef(T* object) : FObject(object) {}
  void Swap(TComRef& other) noexcept { std::swap(FObject, other.FObject); }

  static void AddRefTo(T* object) {
    if constexpr (requires { object->AddRef(); })
      object->AddRef();
    else if constexpr (requires { object->Vtbl->Unknown; })
      object->Vtbl->Unknown.AddRef(aimp::AsUnknown(object));
    else
      object->Vtbl->AddRef(object);
  }
  static void ReleaseFrom(T* object) {
    if constexpr (requires { object->Release(); })
      object->Release();
    else if constexpr (requires { object->Vtbl->Unknown; })
      object->Vtbl->Unknown.Release(aimp::AsUnknown(object));
    else
      object->Vtbl->Release(object);
  }

  T* FObject = nullptr;
};

// A new object of ours with the one reference the caller holds.
template <typename T, typename... Args>
TComRef<T> MakeComObject(Args&&... args) {
  return TComRef<T>::Share(new T(std::forward<Args>(args)...));
}

}  // namespace vf
