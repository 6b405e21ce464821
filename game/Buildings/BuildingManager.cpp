#include "game/Buildings/BuildingManager.h"

namespace game {

void BuildingManager::Awake() { ClaimOrDestroySelf(false); }

void BuildingManager::OnDestroy() { ReleaseIfInstance(); }

int32_t BuildingManager::GetCurrentLevel(std::string_view buildingId) const {
  for (const auto& state : runtimeStates) {
    if (state.buildingId == buildingId) return state.currentLevel;
  }
  return 0;
}

}  // namespace game
