#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Inventory/ItemUnlockUtility.h"
#include "game/Items/ItemData.h"
#include "game/Maps/MapDropSubTypeBucket.h"
#include "game/Maps/MapDropTypeBucket.h"
#include "game/Maps/RarityTierTableSO.h"

namespace game {

// Turns one roll into at most one item, drawing in this order: the chance gate (a value in
// [0, 1] above the chance fails), a weighted type bucket, a rarity from the tier that luck
// raises from the base level, then (building materials with sub-type buckets) a weighted
// sub-type, and a uniform pick among the unlocked items of that type and rarity. A bucket is
// valid when it has weight and, at the BASE tier, a rarity with items; the rarity itself is
// drawn at the luck tier. Every draw goes through eng::Random; a failed roll draws nothing more.
//
// Unlocks are read through `unlockGate` (empty: the building manager's current levels); a
// roll scans the item source once and then works on counts, so a batch of rolls can share one
// Candidates scan while nothing unlocks in between.
class MapDropTableSO : public eng::Asset {
 public:
  eng::AssetRef<ItemDatabaseSO> itemDatabase;
  ItemDatabaseSO::ItemList itemPool;
  float baseDropChance = 1.f;
  std::vector<MapDropTypeBucket> typeBuckets;
  std::vector<MapDropSubTypeBucket> buildingMaterialSubTypeBuckets;
  eng::AssetRef<RarityTierTableSO> rarityTierTable;
  int32_t baseRarityTierLevel = 1;
  ItemUnlockUtility::BuildingLevelLookup unlockGate;

  float BaseDropChance() const;
  int32_t BaseRarityTierLevel() const { return std::max(1, baseRarityTierLevel); }
  const std::vector<MapDropTypeBucket>& TypeBuckets() const { return typeBuckets; }
  const std::vector<MapDropSubTypeBucket>& BuildingMaterialSubTypeBuckets() const {
    return buildingMaterialSubTypeBuckets;
  }
  const RarityTierTableSO* RarityTierTable() const { return rarityTierTable.get().get(); }
  // The database's items when it holds any, else the item pool.
  const ItemDatabaseSO::ItemList& GetItemSource() const;

  // The unlocked items of the source by type, sub-type and rarity, taken in one scan.
  class Candidates {
   public:
    static constexpr int kTypes = 6;
    static constexpr int kSubTypes = 14;
    static constexpr int kRarities = 5;

    int Count(ItemType type, Rarity rarity) const;
    int Count(ItemType type, ItemSubType subType, Rarity rarity) const;
    // Unlocked items in source order.
    const std::vector<const std::shared_ptr<ItemData>*>& Items() const { return items_; }

   private:
    friend class MapDropTableSO;
    std::vector<const std::shared_ptr<ItemData>*> items_;
    std::array<uint16_t, kTypes * kRarities> byType_{};
    std::array<uint16_t, kTypes * kSubTypes * kRarities> bySubType_{};
  };
  Candidates CollectUnlocked() const;

  bool TryRollDrop(int luckTierOffset, std::shared_ptr<ItemData>& droppedItem,
                   Rarity& rolledRarity) const;
  bool TryRollDrop(std::shared_ptr<ItemData>& droppedItem, Rarity& rolledRarity) const {
    return TryRollDrop(0, droppedItem, rolledRarity);
  }
  bool TryRollDrop(const Candidates& candidates, int luckTierOffset,
                   std::shared_ptr<ItemData>& droppedItem, Rarity& rolledRarity) const;
  // Percent of successful rolls per rarity at the luck tier; false (results empty) when the
  // table has no tier table, no tier or no valid bucket.
  bool TryGetRarityPreviewPercents(int luckTierOffset, std::map<Rarity, float>& results) const;

  // The roll's steps.
  bool TryRollTypeBucket(const Candidates& c, const MapDropTypeBucket*& selectedBucket) const;
  bool TryRollRarityByTier(const Candidates& c, const MapDropTypeBucket& typeBucket, int tierLevel,
                           Rarity& selectedRarity) const;
  bool TryRollItem(const Candidates& c, const MapDropTypeBucket& typeBucket, Rarity rarity,
                   std::shared_ptr<ItemData>& item) const;
  bool TryRollBuildingMaterialItem(const Candidates& c, Rarity rarity,
                                   std::shared_ptr<ItemData>& item) const;
  bool TryRollBuildingMaterialSubType(const Candidates& c, Rarity rarity,
                                      ItemSubType& selectedSubType) const;
  bool IsValidTypeBucket(const Candidates& c, const MapDropTypeBucket& bucket) const;
  bool IsValidRarityRateEntry(const Candidates& c, const MapDropTypeBucket& typeBucket,
                              const RarityRateEntry& entry) const;
  bool IsValidBuildingMaterialSubTypeBucket(const Candidates& c, const MapDropSubTypeBucket& b,
                                            Rarity rarity) const;
  int64_t GetValidRarityWeightTotal(const Candidates& c, const MapDropTypeBucket& typeBucket,
                                    const RarityTierDefinition& tier) const;
  // Through this table's gate.
  bool IsUnlocked(const ItemData& item) const { return IsItemUnlocked(item, unlockGate); }
  // Through the gate, or the building manager's levels when it is empty (locked without one).
  static bool IsItemUnlocked(const ItemData& item,
                             const ItemUnlockUtility::BuildingLevelLookup& gate);
  // Type, sub-type (with the filter) and rarity; the unlock is checked by the candidates scan.
  static bool IsItemMatch(const MapDropTypeBucket& typeBucket, Rarity rarity, const ItemData& item);
  static bool IsBuildingMaterialSubTypeMatch(ItemSubType itemSubType, Rarity rarity,
                                             const ItemData& item);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  // The n-th (0-based) unlocked item matching, in source order.
  template <class Match>
  std::shared_ptr<ItemData> PickNth(const Candidates& c, int n, Match match) const;

  std::vector<eng::AssetRef<ItemData>> itemPoolRefs_;
};

}  // namespace game
