/*
 * Builds a stat affix that has a non-blank id from the start and converts it to the bonus form
 * that stat totals and texts use.
 */
#include "game/Equips/AffixRuntime.h"

#include <utility>

#include "engine/core/Text.h"

namespace game {

AffixRuntime::AffixRuntime(StatType targetStat, float value, StatModType modType, int tier,
                           std::string affixId)
    : affixId(std::move(affixId)),
      targetStat(targetStat),
      modType(modType),
      value(value),
      tier(tier) {
  // The parameter has been moved from by now, so this-> is needed to reach the member it hides.
  if (eng::Text::IsBlank(this->affixId)) this->affixId = eng::Text::NewGuid();
}

ItemStatBonus AffixRuntime::ToStatBonus() const {
  ItemStatBonus bonus;
  bonus.TargetStat = targetStat;
  bonus.Value = value;
  bonus.statModType = modType;
  return bonus;
}

}  // namespace game
