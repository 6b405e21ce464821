#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Battle/BattleUnitRuntime.h"

namespace game {

class CharacterBase;
class CharacterRuntime;

// What skills and traits need of the running battle. The BattleManager hands it to each unit it
// places (its skillService: the manager itself unless a stand-in was handed over), read through
// BattleUnitRuntime::SkillBattle; without one, modules that need the battle decline and landings
// do nothing.
class SkillBattleService {
 public:
  virtual ~SkillBattleService() = default;

  virtual bool IsBattleRunning() const = 0;
  // The live lists, summons and dead units included; callers filter by IsAlive.
  virtual const BattleUnitList& GetOpposingUnits(BattleSide side) const = 0;
  virtual const BattleUnitList& GetAlliedUnits(BattleSide side) const = 0;
  virtual int32_t CountLivingSummons(BattleSide side, const std::string& summonOwnerId) const = 0;
  virtual bool TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side,
                                const std::string& summonOwnerId,
                                std::shared_ptr<BattleUnitRuntime>& added) = 0;

  // Whether an effect arriving now (a projectile landing) may still touch the unit: the battle
  // is running and the unit's object is active. Effects landing after the battle ended, or on a
  // unit returned to its pool, are dropped.
  static bool MayLandOn(const SkillBattleService* battle, const CharacterBase* unit);
};

}  // namespace game
