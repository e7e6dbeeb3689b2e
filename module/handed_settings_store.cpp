#include "module/handed_settings_store.h"

namespace vf {

void THandedSettingsStore::Fetch() {
  const TParametrs read = FPlayer->Read();
  const std::lock_guard guard(FLock);
  FFetched = read;
}

void THandedSettingsStore::Flush() {
  // Asked at every drawing: nothing to do costs one load.
  if (!FWaiting.load(std::memory_order_acquire)) return;
  std::optional<TParametrs> toStore;
  {
    const std::lock_guard guard(FLock);
    toStore.swap(FToStore);
    FWaiting.store(false, std::memory_order_relaxed);
  }
  if (toStore) FPlayer->Save(*toStore);
}

TParametrs THandedSettingsStore::Read() {
  const std::lock_guard guard(FLock);
  return FFetched;
}

void THandedSettingsStore::Save(const TParametrs& parametrs) {
  const std::lock_guard guard(FLock);
  FToStore = parametrs;
  // What the module saved is what a later read of it gives.
  FFetched = parametrs;
  FWaiting.store(true, std::memory_order_release);
}

}  // namespace vf
