/*
 * Turns a tap on the upgrade button into the owning view's upgrade call, after asking that view
 * whether the UI blocks it.
 */
#include "game/UI/Buildings/BuildingUpgradeClickTarget.h"

#include "engine/core/GameObject.h"
#include "game/UI/Buildings/BuildingView.h"

namespace game {

void BuildingUpgradeClickTarget::Awake() {
  if (!owner)
    owner = eng::Ref<BuildingView>(GetGameObject().GetComponentInParent<BuildingView>(true));
}

void BuildingUpgradeClickTarget::OnTap() {
  if (!owner || owner->IsPointerBlockedByUI()) return;
  owner->TryUpgrade();
}

}  // namespace game
