/*
 * Answers the aliveness, position, ordering and self-target questions that skill modules have in
 * common, without keeping state. The queries that take pointers accept null and answer with false
 * or a default position; CompareFrontline takes references and needs real units.
 */
#include "game/Skills/SkillModuleTargeting.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Battle/BattleGrid.h"
#include "game/Characters/CharacterBase.h"
#include "game/Skills/SkillBattleService.h"

namespace game {

bool SkillModuleTargeting::IsAliveCharacter(const CharacterBase* unit) {
  return unit && unit->Runtime() && unit->Runtime()->IsAlive();
}

int SkillModuleTargeting::CompareFrontline(const BattleUnitRuntime& caster,
                                           const BattleUnitRuntime& left,
                                           const BattleUnitRuntime& right) {
  if (&left == &right) return 0;
  const int32_t dl = BattleGrid::GetGridDistance(&caster, &left);
  const int32_t dr = BattleGrid::GetGridDistance(&caster, &right);
  if (dl != dr) return dl < dr ? -1 : 1;
  const int32_t row = caster.GridPosition().y;
  const int32_t rl = std::abs(left.GridPosition().y - row);
  const int32_t rr = std::abs(right.GridPosition().y - row);
  if (rl != rr) return rl < rr ? -1 : 1;
  const bool player = caster.Side() == BattleSide::Player;
  // Negating the column lets one comparison serve both sides: for an enemy caster, columns 3 and 5
  // become -3 and -5, so column 5 comes first.
  const int32_t cl = player ? left.GridPosition().x : -left.GridPosition().x;
  const int32_t cr = player ? right.GridPosition().x : -right.GridPosition().x;
  if (cl != cr) return cl < cr ? -1 : 1;
  // Different units can still tie, such as one a row above the caster and one a row below, in the
  // same column at equal distance.
  return 0;
}

eng::Vector3 SkillModuleTargeting::WorldPosition(const CharacterBase* unit) {
  return unit ? unit->GetTransform().Position() : eng::Vector3{};
}

bool SkillModuleTargeting::TargetSelf(const std::shared_ptr<BattleUnitRuntime>& caster,
                                      std::shared_ptr<BattleUnitRuntime>& target,
                                      int32_t& requiredRange) {
  // Written even for a null caster, so a false result leaves target empty instead of stale.
  target = caster;
  requiredRange = 0;
  return caster != nullptr;
}

}  // namespace game
