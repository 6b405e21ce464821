#pragma once

#include <cstdint>

#include "engine/io/Json.h"

namespace game {

// What a collected building material adds to; integer kinds read intValue, fraction kinds
// floatValue (0.1 = +10 %).
enum class CollectibleEffectType : int32_t {
  None = 0,
  DropRarityTierOffset = 1,
  PlayerAttackBasePercent = 2,
  BattleExpPercent = 3,
  SearchExtraDropChance = 4,
  ExtraEquipmentDropPerKill = 5,
  ExtraConsumableDropPerKill = 6,
  MapNodeRevealRadiusBonus = 7,
  MapMoveSpeedPercent = 8,
  SearchScanSpeedPercent = 9,
  MapExplorationTimePercent = 10,
  EquipmentRequiredLevelOffset = 11,
  WarehousePageCountBonus = 12,
  BagLevelBonus = 13,
  PlayerPhysicalResistFlat = 14,
  PlayerIntelligencePercent = 15,
  PlayerMagicResistFlat = 16,
  PlayerMaxHealthPercent = 17,
  PlayerMaxManaPercent = 18,
  PlayerDodgeRatePercent = 19,
  PlayerAttackSpeedPercent = 20,
  PlayerCriticalRatePercent = 21,
  PlayerCriticalDamagePercent = 22,
};

struct CollectibleEffectEntry {
  CollectibleEffectType effectType = CollectibleEffectType::None;
  int32_t intValue = 0;
  float floatValue = 0.0f;

  // Whether the kind is an integer kind (false for fraction kinds and unknown values).
  static bool IsIntegerKind(CollectibleEffectType type);
  // The field of the kind carries a value; the other field is ignored.
  bool HasValue() const;
};

void ReadJson(const eng::Json& json, CollectibleEffectEntry& entry);

}  // namespace game
