/*
 * Selects which of the internal skins is active and tells every attached provider when the
 * selection changes.
 */
#include "engine/options/skin/skin_manager.h"

#include <algorithm>

#include "engine/options/skin/internal_skins.h"
#include "engine/options/skin/skin_provider.h"

namespace vf::skin {

TsSkinManager::TsSkinManager() : FInternalSkins(vf::skin::InternalSkins()) {}

// Clearing each provider's back pointer means a provider that outlives the manager skips Detach
// and paints with PlainLook.
TsSkinManager::~TsSkinManager() {
  for (TsSkinProvider* provider : FProviders) provider->FManager = nullptr;
}

void TsSkinManager::Detach(TsSkinProvider* provider) { std::erase(FProviders, provider); }

// An unknown name returns before anything changes, so the name, the index and the providers all
// stay as they were.
void TsSkinManager::SetSkinName(std::u16string_view name) {
  const auto found = std::find_if(FInternalSkins.begin(), FInternalSkins.end(),
                                  [name](const TSkin& skin) { return skin.Name == name; });
  if (found == FInternalSkins.end()) return;
  FSkinName = found->Name;
  FActive = static_cast<int>(found - FInternalSkins.begin());
  // A provider may repaint and present its window here; copy the list in case one detaches.
  const std::vector<TsSkinProvider*> providers = FProviders;
  for (TsSkinProvider* provider : providers) provider->SkinChanged();
}

// FActive stays -1 until a known name has been assigned.
const TSkin* TsSkinManager::ActiveSkin() const {
  return FActive < 0 ? nullptr : &FInternalSkins[static_cast<std::size_t>(FActive)];
}

const TSkin& TsSkinManager::CurrentLook() const {
  const TSkin* active = ActiveSkin();
  return active != nullptr ? *active : PlainLook();
}

}  // namespace vf::skin
