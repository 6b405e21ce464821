#pragma once

#include "game/Skills/SkillBattleService.h"

namespace game {

// The scene's BattleManager seen as the skills' battle service; everything reads as "no battle"
// while the scene has none.
class BattleManagerSkillService : public SkillBattleService {
 public:
  bool IsBattleRunning() const override;
  const BattleUnitList& GetOpposingUnits(BattleSide side) const override;
  const BattleUnitList& GetAlliedUnits(BattleSide side) const override;
  int32_t CountLivingSummons(BattleSide side, const std::string& summonOwnerId) const override;
  bool TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side,
                        const std::string& summonOwnerId,
                        std::shared_ptr<BattleUnitRuntime>& added) override;
};

}  // namespace game
