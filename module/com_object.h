#pragma once

#include <atomic>
#include <initializer_list>

#include "module/aimp_sdk.h"

// What every object this module hands a host shares: a reference count that deletes the object at
// its last release, and QueryInterface's rules. Count is the interface's own result type (signed
// in the first generation, unsigned in the current one).
namespace vf {

template <typename Derived, typename Count>
class TComObject {
 public:
  Count AddRef() { return ++FRefCount; }
  Count Release() {
    const Count count = --FRefCount;
    if (count == 0) delete static_cast<Derived*>(this);
    return count;
  }

 protected:
  TComObject() = default;
  ~TComObject() = default;

  // One interface the object answers: its identifier and the view that answers it.
  struct TView {
    const aimp::Guid& Iid;
    void* View;
  };
  // Both pointers are checked and the variable is nulled first; the view found gets a reference.
  aimp::HResult AnswerQuery(const aimp::Guid* iid, void** object,
                            std::initializer_list<TView> views) {
    if (object == nullptr) return aimp::kPointer;
    *object = nullptr;
    if (iid == nullptr) return aimp::kPointer;
    for (const TView& view : views) {
      if (*iid != view.Iid) continue;
      *object = view.View;
      AddRef();
      return aimp::kOk;
    }
    return aimp::kNoInterface;
  }

 private:
  std::atomic<Count> FRefCount{0};
};

}  // namespace vf
