#pragma once

#include <cstdint>
#include <string>

#include "game/Common/StatType.h"
#include "game/Items/ItemStatBonus.h"

namespace game {

// One stat affix on an owned piece of equipment. Affixes rolled from one definition share its id.
class AffixRuntime {
 public:
  std::string affixId;
  StatType targetStat = StatType::MaxHealth;
  StatModType modType = StatModType::Flat;
  float value = 0.0f;
  int32_t tier = 1;

  // A blank id becomes a new 32-digit GUID.
  AffixRuntime(StatType targetStat, float value, StatModType modType, int tier,
               std::string affixId);

  ItemStatBonus ToStatBonus() const;
};

}  // namespace game
