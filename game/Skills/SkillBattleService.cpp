#include "game/Skills/SkillBattleService.h"

#include "engine/core/GameObject.h"
#include "game/Characters/CharacterBase.h"
#include "game/Skills/BattleManagerSkillService.h"

namespace game {

namespace {
std::weak_ptr<SkillBattleService>& Slot() {
  static std::weak_ptr<SkillBattleService> slot;
  return slot;
}
}  // namespace

void SkillBattleService::SetCurrent(const std::shared_ptr<SkillBattleService>& service) {
  Slot() = service;
}

std::shared_ptr<SkillBattleService> SkillBattleService::Current() {
  if (auto registered = Slot().lock()) return registered;
  // Without an explicit service the scene's BattleManager serves, while there is one.
  static const auto fromBattleManager = std::make_shared<BattleManagerSkillService>();
  return BattleManagerSkillService::HasBattleManager() ? fromBattleManager : nullptr;
}

bool SkillBattleService::MayLandOn(const CharacterBase* unit) {
  const auto service = Current();
  if (!service || !service->IsBattleRunning()) return false;
  return unit && unit->GetGameObject().ActiveInHierarchy();
}

}  // namespace game
