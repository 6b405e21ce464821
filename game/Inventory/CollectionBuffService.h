#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/core/Text.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectedItemRecord.h"
#include "game/Inventory/CollectionBuffSnapshot.h"
#include "game/SaveSystem/CollectedMaterialSaveData.h"

namespace game {

class EquipmentData;

// Keeps the set of collected building materials, sums their effects into one snapshot, keeps the
// player stat modifiers of that snapshot on every owned character and answers equipment level
// requirements.
class CollectionBuffService : public eng::Component, public eng::Singleton<CollectionBuffService> {
 public:
  static constexpr std::string_view AttackSourceId = "Collection:PlayerAttackBasePercent";
  static constexpr std::string_view PhysicalResistSourceId = "Collection:PlayerPhysicalResistFlat";
  static constexpr std::string_view IntelligenceSourceId = "Collection:PlayerIntelligencePercent";
  static constexpr std::string_view MagicResistSourceId = "Collection:PlayerMagicResistFlat";
  static constexpr std::string_view MaxHealthSourceId = "Collection:PlayerMaxHealthPercent";
  static constexpr std::string_view MaxManaSourceId = "Collection:PlayerMaxManaPercent";
  static constexpr std::string_view DodgeRateSourceId = "Collection:PlayerDodgeRatePercent";
  static constexpr std::string_view AttackSpeedSourceId = "Collection:PlayerAttackSpeedPercent";
  static constexpr std::string_view CriticalRateSourceId = "Collection:PlayerCriticalRatePercent";
  static constexpr std::string_view CriticalDamageSourceId =
      "Collection:PlayerCriticalDamagePercent";

  // Scene data: the materials collected from the start, in collection order. Cleaned on wake.
  std::vector<CollectedItemRecord> collectedItems;

  // Raised after every rebuild, once the player modifiers are in place.
  eng::Event<> OnCollectionChanged;

  void Awake() override;
  // Rebuilds once more when the wake-time rebuild had no inventory service to resolve ids with.
  void Start() override;
  void OnDestroy() override;

  // One object for the service's whole life; readers may keep it.
  const CollectionBuffSnapshot* CurrentSnapshot() const { return &snapshot_; }

  bool IsCollected(std::string_view itemID) const;
  bool TryCollect(const BuildingMaterialItemData* itemData, std::string& reason);
  bool TryCancelCollection(std::string_view itemID, std::string& reason);

  // Puts the player modifiers of the current snapshot on every owned character again.
  void ReapplyCurrentBuffToPlayers();

  int GetEffectiveEquipmentRequiredLevel(const EquipmentData* equipmentData) const;
  // Uses the live service when there is one; otherwise the item's own requirement.
  static int GetEffectiveRequiredLevel(const EquipmentData* equipmentData);
  int GetWarehousePageBonus(ItemType itemType) const;

  const std::vector<CollectedItemRecord>& GetCollectedItems() const { return collectedItems; }
  int GetCollectedCountByBuildingSubType(ItemSubType subType) const;
  std::vector<std::shared_ptr<BuildingMaterialItemData>> GetCollectedItemsByBuildingSubType(
      ItemSubType subType) const;

  // The save file's record of collected materials; restoring replaces the collection (cleaned
  // like the authored list) and rebuilds once.
  std::vector<CollectedMaterialSaveData> CaptureCollectedRecords() const;
  void RestoreCollectedRecords(const std::vector<CollectedMaterialSaveData>& records);

 private:
  // Drops blank records and earlier duplicates (the last of several stays); refills the map.
  void CleanRecords();
  void RebuildSnapshot();
  void ApplyPlayerModifiers();
  std::shared_ptr<BuildingMaterialItemData> Resolve(const std::string& itemID) const;
  void AddEffect(const CollectibleEffectEntry& entry);

  CollectionBuffSnapshot snapshot_;
  std::vector<const CollectibleEffectEntry*> effectBuffer_;
  // Index into collectedItems per id, ignoring case.
  eng::IdMap<size_t> collectedById_;
  bool rebuiltWithoutInventory_ = false;
};

}  // namespace game
