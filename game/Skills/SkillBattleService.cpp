#include "game/Skills/SkillBattleService.h"

#include "engine/core/GameObject.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"

namespace game {

std::shared_ptr<SkillBattleService> SkillBattleService::Current() {
  const BattleManager* manager = BattleManager::Instance();
  return manager ? manager->skillService : nullptr;
}

bool SkillBattleService::MayLandOn(const CharacterBase* unit) {
  const auto service = Current();
  if (!service || !service->IsBattleRunning()) return false;
  return unit && unit->GetGameObject().ActiveInHierarchy();
}

}  // namespace game
