/*
 * Decides whether a consumable's effect can do anything and reads the item and its effects from
 * JSON. Read fills the base ItemData part first, then the two usage flags and the effect list;
 * HasValidEffects stops at the first entry that counts.
 */
#include "game/Inventory/ConsumableItemData.h"

#include "engine/core/Mathf.h"

namespace game {

bool ConsumableEffectEntry::HasMeaningfulValue() const {
  switch (effectType) {
    case ConsumableEffectType::Heal:
    case ConsumableEffectType::RestoreMana:
    case ConsumableEffectType::RecoverFromSeriousInjury:
      return value > 0.0f;
    case ConsumableEffectType::AddTemporaryStatModifier:
      // A negative modifier counts, since a debuff is still a change: -0.2 for 5 seconds passes,
      // while 0.2 for 0 seconds does not.
      return !eng::Mathf::Approximately(value, 0.0f) && duration > 0.0f;
    default:
      return false;
  }
}

void ReadJson(const eng::Json& json, ConsumableEffectEntry& entry) {
  eng::JsonRead(json, "effectType", entry.effectType);
  eng::JsonRead(json, "value", entry.value);
  eng::JsonRead(json, "duration", entry.duration);
  eng::JsonRead(json, "targetStat", entry.targetStat);
  eng::JsonRead(json, "statModType", entry.statModType);
  eng::JsonRead(json, "clampCurrentValueToMax", entry.clampCurrentValueToMax);
}

bool ConsumableItemData::HasValidEffects() const {
  for (const auto& effect : effects) {
    if (effect.HasMeaningfulValue()) return true;
  }
  return false;
}

void ConsumableItemData::Read(const eng::Json& json, eng::AssetReader& reader) {
  ItemData::Read(json, reader);
  eng::JsonRead(json, "canUseInBattle", canUseInBattle);
  eng::JsonRead(json, "canUseOutOfBattle", canUseOutOfBattle);
  eng::JsonRead(json, "effects", effects);
}

}  // namespace game
