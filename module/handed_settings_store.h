#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "module/settings_store.h"

// The player's configuration seen from the module's own thread. The player's services are called
// only on threads the player called the module on, so the values cross between the threads here:
// they are fetched on a player's thread before the module's thread reads them, and what the
// module's thread saves (at "Ok", at the end) is stored on the player's thread at its next call.
namespace vf {

class THandedSettingsStore final : public TSettingsStore {
 public:
  explicit THandedSettingsStore(std::shared_ptr<TSettingsStore> player)
      : FPlayer(std::move(player)) {}

  // On a player's thread: reads the player's store for the reads that follow.
  void Fetch();
  // On a player's thread: stores the last values saved since, if any. A refusal is reported by the
  // player's store as it would be at the save itself.
  void Flush();

  // On the module's thread: what the last Fetch read.
  TParametrs Read() override;
  // On the module's thread: kept for the next Flush; a later save replaces an earlier one.
  void Save(const TParametrs& parametrs) override;

 private:
  const std::shared_ptr<TSettingsStore> FPlayer;
  std::mutex FLock;
  TParametrs FFetched{};
  std::optional<TParametrs> FToStore;
  std::atomic<bool> FWaiting{false};  // a save waits for the player's thread
};

}  // namespace vf
