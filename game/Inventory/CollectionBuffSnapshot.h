#pragma once

#include <cstdint>

namespace game {

// Sums of the effects of every collected building material. Owned by the collection service and
// refilled in place; fraction fields are fractions (0.1 = +10 %). Nothing clamps a sum.
struct CollectionBuffSnapshot {
  int32_t dropRarityTierOffset = 0;
  int32_t extraEquipmentDropPerKill = 0;
  int32_t extraConsumableDropPerKill = 0;
  int32_t mapNodeRevealRadiusBonus = 0;
  float mapMoveSpeedPercent = 0.0f;
  float searchScanSpeedPercent = 0.0f;
  float mapExplorationTimePercent = 0.0f;
  int32_t equipmentRequiredLevelOffset = 0;
  int32_t bagLevelBonus = 0;
  int32_t playerPhysicalResistFlat = 0;
  float playerIntelligencePercent = 0.0f;
  int32_t playerMagicResistFlat = 0;
  float playerMaxHealthPercent = 0.0f;
  float playerMaxManaPercent = 0.0f;
  float playerDodgeRatePercent = 0.0f;
  float playerAttackSpeedPercent = 0.0f;
  float playerCriticalRatePercent = 0.0f;
  float playerCriticalDamagePercent = 0.0f;
  int32_t warehousePageBonus = 0;
  // Per item type page bonuses; no effect kind adds to them.
  int32_t consumableWarehousePageBonus = 0;
  int32_t equipmentWarehousePageBonus = 0;
  int32_t materialWarehousePageBonus = 0;
  int32_t buildingMaterialWarehousePageBonus = 0;
  int32_t questItemWarehousePageBonus = 0;
  int32_t miscellaneousWarehousePageBonus = 0;
  float battleExpPercent = 0.0f;
  float searchExtraDropChance = 0.0f;
  float playerAttackBasePercent = 0.0f;

  void Reset() { *this = CollectionBuffSnapshot{}; }
};

}  // namespace game
