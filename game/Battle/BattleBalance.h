#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/Battle/BattleSettings.h"
#include "game/Battle/ExpShareEntry.h"

namespace game {

class CharacterRuntime;

// The arithmetic that weighs the two sides: combat power and the escape chance, the collection
// bonus on experience, member weights and the largest-remainder split. 32-bit floats throughout,
// rounding half to even.
class BattleBalance {
 public:
  static float CalculateRuntimeCombatPower(const CharacterRuntime* runtime);
  static float OpeningModifier(float partyPower, float enemyPower, float limit);
  static float ClampChance(float chance, const BattleSettings& settings);
  // base raised by a fraction bonus (0.15 = +15 %); the base itself when the bonus is about 0.
  static int32_t ApplyExpBonus(int32_t base, float battleExpPercent);
  // low/high of a multiplier range, both within [0, largest float], high at least low.
  static void NormalizeRange(eng::Vector2 range, float& low, float& high);
  static float MemberWeight(int32_t level, float partyAverage, float enemyAverage,
                            float participation, const BattleSettings& settings);
  // Splits total over the entries with a weight above 0 (the others are dropped): floors, then
  // one extra point each in order of descending remainder (stable, so equal remainders keep
  // member order). The result is in the order the points were handed out: member order, or the
  // remainder order when there was a remainder. Nothing to share gives no entries.
  static std::vector<ExpShareEntry> Split(int32_t total, std::vector<ExpShareEntry> entries);
};

}  // namespace game
