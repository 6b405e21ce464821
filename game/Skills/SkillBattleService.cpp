/*
 * Decides whether a late effect may still touch a unit, treating a missing battle or unit as a
 * refusal.
 */
#include "game/Skills/SkillBattleService.h"

#include "engine/core/GameObject.h"
#include "game/Characters/CharacterBase.h"

namespace game {

bool SkillBattleService::MayLandOn(const SkillBattleService* battle, const CharacterBase* unit) {
  if (!battle || !battle->IsBattleRunning()) return false;
  return unit && unit->GetGameObject().ActiveInHierarchy();
}

}  // namespace game
