#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/Json.h"
#include "game/Common/StatType.h"
#include "game/Items/ItemData.h"

namespace game {

enum class ConsumableEffectType : int32_t {
  None = 0,
  Heal = 1,
  RestoreMana = 2,
  AddTemporaryStatModifier = 3,
  RecoverFromSeriousInjury = 4,
};

// One effect of a consumable, applied in list order.
struct ConsumableEffectEntry {
  ConsumableEffectType effectType = ConsumableEffectType::None;
  // Health or mana to add, the modifier's value, or the health to come back with.
  float value = 0.0f;
  // Seconds the modifier lasts.
  float duration = 0.0f;
  StatType targetStat = StatType::MaxHealth;
  StatModType statModType = StatModType::Flat;
  bool clampCurrentValueToMax = true;

  bool HasMeaningfulValue() const;
};

void ReadJson(const eng::Json& json, ConsumableEffectEntry& entry);

class ConsumableItemData : public ItemData {
 public:
  bool canUseInBattle = true;
  bool canUseOutOfBattle = true;
  std::vector<ConsumableEffectEntry> effects;

  // At least one effect has a meaningful value.
  bool HasValidEffects() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
