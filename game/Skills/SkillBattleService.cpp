#include "game/Skills/SkillBattleService.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "game/Characters/CharacterBase.h"

namespace game {

namespace {
std::weak_ptr<SkillBattleService>& Slot() {
  static std::weak_ptr<SkillBattleService> slot;
  return slot;
}
}  // namespace

int32_t SkillBattleService::GetGridDistance(const BattleUnitRuntime& a,
                                            const BattleUnitRuntime& b) {
  const GridCell ca = a.GridPosition();
  const GridCell cb = b.GridPosition();
  return std::abs(ca.x - cb.x) + std::abs(ca.y - cb.y);
}

void SkillBattleService::SetCurrent(const std::shared_ptr<SkillBattleService>& service) {
  Slot() = service;
}

std::shared_ptr<SkillBattleService> SkillBattleService::Current() { return Slot().lock(); }

bool SkillBattleService::MayLandOn(const CharacterBase* unit) {
  const auto service = Current();
  if (!service || !service->IsBattleRunning()) return false;
  return unit && unit->GetGameObject().ActiveInHierarchy();
}

}  // namespace game
