/*
 * Decides which of an entry's two numbers counts for its kind and whether it amounts to anything;
 * HasValue relies on IsIntegerKind for that choice.
 */
#include "game/Inventory/CollectibleEffectEntry.h"

#include "engine/core/Mathf.h"

namespace game {

bool CollectibleEffectEntry::IsIntegerKind(CollectibleEffectType type) {
  switch (type) {
    case CollectibleEffectType::DropRarityTierOffset:
    case CollectibleEffectType::ExtraEquipmentDropPerKill:
    case CollectibleEffectType::ExtraConsumableDropPerKill:
    case CollectibleEffectType::MapNodeRevealRadiusBonus:
    case CollectibleEffectType::EquipmentRequiredLevelOffset:
    case CollectibleEffectType::WarehousePageCountBonus:
    case CollectibleEffectType::BagLevelBonus:
    case CollectibleEffectType::PlayerPhysicalResistFlat:
    case CollectibleEffectType::PlayerMagicResistFlat:
      return true;
    default:
      return false;
  }
}

bool CollectibleEffectEntry::HasValue() const {
  const int kind = static_cast<int>(effectType);
  // Rejects None and numbers outside the enum, which JSON could bring in, before the fraction
  // branch would take them.
  if (kind < 1 || kind > 22) return false;
  // BagLevelBonus with intValue 0 and floatValue 0.5 has no value, as only intValue is looked at.
  if (IsIntegerKind(effectType)) return intValue != 0;
  return !eng::Mathf::Approximately(floatValue, 0.0f);
}

void ReadJson(const eng::Json& json, CollectibleEffectEntry& entry) {
  eng::JsonRead(json, "effectType", entry.effectType);
  eng::JsonRead(json, "intValue", entry.intValue);
  eng::JsonRead(json, "floatValue", entry.floatValue);
}

}  // namespace game
