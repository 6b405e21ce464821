/*
 * Answers the skills' questions about the battle by passing them to the current BattleManager. The
 * manager is looked up on every call and not stored, so a change of manager is picked up by the
 * next call. With no manager, queries give false, 0 or an empty list.
 */
#include "game/Skills/BattleManagerSkillService.h"

#include "game/Battle/BattleManager.h"

namespace game {

namespace {
// The list getters return references, so the empty answer needs an object that outlives the call;
// this one is shared by both sides.
const BattleUnitList& NoUnits() {
  static const BattleUnitList empty;
  return empty;
}
}  // namespace

bool BattleManagerSkillService::IsBattleRunning() const {
  const BattleManager* manager = BattleManager::Instance();
  return manager && manager->IsBattleRunning();
}

const BattleUnitList& BattleManagerSkillService::GetOpposingUnits(BattleSide side) const {
  const BattleManager* manager = BattleManager::Instance();
  return manager ? manager->GetOpposingUnits(side) : NoUnits();
}

const BattleUnitList& BattleManagerSkillService::GetAlliedUnits(BattleSide side) const {
  const BattleManager* manager = BattleManager::Instance();
  return manager ? manager->GetAlliedUnits(side) : NoUnits();
}

int32_t BattleManagerSkillService::CountLivingSummons(BattleSide side,
                                                      const std::string& summonOwnerId) const {
  const BattleManager* manager = BattleManager::Instance();
  return manager ? manager->CountLivingSummons(side, summonOwnerId) : 0;
}

bool BattleManagerSkillService::TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime,
                                                 BattleSide side, const std::string& summonOwnerId,
                                                 std::shared_ptr<BattleUnitRuntime>& added) {
  // Cleared first, so the caller does not keep an old unit when there is no manager to set it.
  added = nullptr;
  BattleManager* manager = BattleManager::Instance();
  return manager && manager->TryAddSummonUnit(runtime, side, summonOwnerId, added);
}

}  // namespace game
