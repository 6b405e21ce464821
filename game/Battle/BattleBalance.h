#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/Battle/BattleSettings.h"

namespace game {

class CharacterRuntime;

// The arithmetic that weighs the two sides: combat power and the escape chance, the collection
// bonus on experience, member weights and the largest-remainder split. 32-bit floats throughout,
// rounding half to even.
class BattleBalance {
 public:
  struct Share {
    float weight = 0.0f;
    float rawShare = 0.0f;
    int32_t granted = 0;
    size_t memberIndex = 0;  // position in the caller's member list
  };

  static float CalculateRuntimeCombatPower(const CharacterRuntime* runtime);
  static float OpeningModifier(float partyPower, float enemyPower, float limit);
  static float ClampChance(float chance, const BattleSettings& settings);
  // base raised by a fraction bonus (0.15 = +15 %); the base itself when the bonus is about 0.
  static int32_t ApplyExpBonus(int32_t base, float battleExpPercent);
  // low/high of a multiplier range, both within [0, largest float], high at least low.
  static void NormalizeRange(eng::Vector2 range, float& low, float& high);
  static float MemberWeight(int32_t level, float partyAverage, float enemyAverage,
                            float participation, const BattleSettings& settings);
  // Splits total by weight: floors, then one extra point each in order of descending remainder
  // (stable, so equal remainders keep member order). The result is in the order the points were
  // handed out: member order, or the remainder order when there was a remainder.
  static std::vector<Share> Split(int32_t total, const std::vector<float>& weights);
};

}  // namespace game
