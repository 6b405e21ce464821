#pragma once

#include "engine/io/Json.h"
#include "game/Common/StatType.h"

namespace game {

// One stat bonus: the fixed bonuses of equipment and the bonus of each stat affix. A Percent value
// is a fraction (0.1 = ten percent).
struct ItemStatBonus {
  StatType TargetStat = StatType::MaxHealth;
  float Value = 0.0f;
  StatModType statModType = StatModType::Flat;
};

inline void ReadJson(const eng::Json& json, ItemStatBonus& bonus) {
  eng::JsonRead(json, "TargetStat", bonus.TargetStat);
  eng::JsonRead(json, "Value", bonus.Value);
  eng::JsonRead(json, "statModType", bonus.statModType);
}

}  // namespace game
