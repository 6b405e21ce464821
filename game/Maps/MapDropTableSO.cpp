/*
 * Rolls at most one item from weighted tables and previews the rarity odds of such rolls.
 * CollectUnlocked scans the item source into counts and a list; the validity checks and weighted
 * draws then work on the counts, and the list is walked only to fetch the picked item. Each
 * weighted draw sums the weights of its valid entries and then walks the same entries in the same
 * order, so both passes must apply the same test. Read has to run before Resolve, which fills
 * itemPool from the references Read stored.
 */
#include "game/Maps/MapDropTableSO.h"

#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Buildings/BuildingManager.h"

namespace game {

namespace {

using C = MapDropTableSO::Candidates;

bool InRange(int value, int count) { return value >= 0 && value < count; }

// -1 marks a value outside the count tables, so callers must test the result before indexing with
// it. With kTypes at 6, values 0 to 5 pass.
int TypeIndex(ItemType t) {
  const int v = static_cast<int>(t);
  return InRange(v, C::kTypes) ? v : -1;
}
int SubIndex(ItemSubType s) {
  const int v = static_cast<int>(s);
  return InRange(v, C::kSubTypes) ? v : -1;
}
int RarityIndex(Rarity r) {
  const int v = static_cast<int>(r);
  return InRange(v, C::kRarities) ? v : -1;
}

}  // namespace

void ReadJson(const eng::Json& json, MapDropTypeBucket& bucket) {
  eng::JsonRead(json, "itemType", bucket.itemType);
  eng::JsonRead(json, "useSubTypeFilter", bucket.useSubTypeFilter);
  eng::JsonRead(json, "itemSubType", bucket.itemSubType);
  eng::JsonRead(json, "typeWeight", bucket.typeWeight);
}

void ReadJson(const eng::Json& json, MapDropSubTypeBucket& bucket) {
  eng::JsonRead(json, "itemSubType", bucket.itemSubType);
  eng::JsonRead(json, "subTypeWeight", bucket.subTypeWeight);
}

// Rarities lie side by side within a type: type 2, rarity 3 is slot 2 * 5 + 3 = 13. An unknown
// type or rarity counts as 0, which makes its bucket or rate entry invalid.
int C::Count(ItemType type, Rarity rarity) const {
  const int t = TypeIndex(type), r = RarityIndex(rarity);
  return t < 0 || r < 0 ? 0 : byType_[static_cast<size_t>(t * kRarities + r)];
}

int C::Count(ItemType type, ItemSubType subType, Rarity rarity) const {
  const int t = TypeIndex(type), s = SubIndex(subType), r = RarityIndex(rarity);
  if (t < 0 || s < 0 || r < 0) return 0;
  // The same layout one level deeper: type 1, sub-type 2, rarity 3 is slot (1 * 14 + 2) * 5 + 3 =
  // 83. CollectUnlocked must use the same formula.
  return bySubType_[static_cast<size_t>((t * kSubTypes + s) * kRarities + r)];
}

float MapDropTableSO::BaseDropChance() const { return eng::Mathf::Clamp01(baseDropChance); }

const ItemDatabaseSO::ItemList& MapDropTableSO::GetItemSource() const {
  return ItemDatabaseSO::ItemSource(itemDatabase.get().get(), itemPool);
}

bool MapDropTableSO::IsItemUnlocked(const ItemData& item,
                                    const ItemUnlockUtility::BuildingLevelLookup& gate) {
  // An item without the requirement never reaches the gate, so it can drop even when no building
  // manager exists.
  if (!item.requiresBuildingUnlock) return true;
  if (gate) return ItemUnlockUtility::IsUnlocked(&item, gate);
  const BuildingManager* buildings = BuildingManager::Instance();
  if (!buildings) return ItemUnlockUtility::IsUnlocked(&item, {});
  // Levels are read at the moment of the call, so a Candidates scan taken earlier does not notice
  // a later building upgrade.
  return ItemUnlockUtility::IsUnlocked(
      &item, [buildings](const std::string& id) { return buildings->GetCurrentLevel(id); });
}

// Both count tables and the item list are filled after the same check, so a count of n means
// PickNth can find exactly n matches. An item listed twice in the source is counted twice and is
// twice as likely within its group.
MapDropTableSO::Candidates MapDropTableSO::CollectUnlocked() const {
  Candidates c;
  const auto& source = GetItemSource();
  c.items_.reserve(source.size());
  for (const auto& item : source) {
    if (!item) continue;
    const int t = TypeIndex(item->itemType), s = SubIndex(item->itemSubType),
              r = RarityIndex(item->rarity);
    // An item outside the enumerations can never match a bucket.
    if (t < 0 || s < 0 || r < 0 || !IsUnlocked(*item)) continue;
    // Keeps the address of the source's own shared_ptr, not a copy. The source list must stay
    // alive and unchanged while the candidates are in use; Resolve, for one, clears itemPool.
    c.items_.push_back(&item);
    ++c.byType_[static_cast<size_t>(t * C::kRarities + r)];
    ++c.bySubType_[static_cast<size_t>((t * C::kSubTypes + s) * C::kRarities + r)];
  }
  return c;
}

// Has to test the same properties that Count tallies. If it were stricter, PickNth could run out
// of matches and a roll with a positive count would fail.
bool MapDropTableSO::IsItemMatch(const MapDropTypeBucket& bucket, Rarity rarity,
                                 const ItemData& item) {
  return item.itemType == bucket.itemType &&
         (!bucket.useSubTypeFilter || item.itemSubType == bucket.itemSubType) &&
         item.rarity == rarity;
}

bool MapDropTableSO::IsBuildingMaterialSubTypeMatch(ItemSubType itemSubType, Rarity rarity,
                                                    const ItemData& item) {
  return item.itemType == ItemType::BuildingMaterial && item.itemSubType == itemSubType &&
         item.rarity == rarity;
}

bool MapDropTableSO::IsValidRarityRateEntry(const Candidates& c, const MapDropTypeBucket& bucket,
                                            const RarityRateEntry& entry) const {
  // The negated comparison also rejects NaN.
  if (!(entry.DropPercent() > 0.f)) return false;
  return bucket.useSubTypeFilter ? c.Count(bucket.itemType, bucket.itemSubType, entry.rarity) > 0
                                 : c.Count(bucket.itemType, entry.rarity) > 0;
}

// Looks at the base tier even when luck raises the roll. A bucket chosen on this ground can
// therefore have no usable rarity at the luck tier, and the roll then ends in TryRollRarityByTier
// without a drop.
bool MapDropTableSO::IsValidTypeBucket(const Candidates& c, const MapDropTypeBucket& bucket) const {
  if (bucket.TypeWeight() <= 0) return false;
  const RarityTierTableSO* table = RarityTierTable();
  const RarityTierDefinition* tier = nullptr;
  if (!table || !table->TryGetTierByLevel(BaseRarityTierLevel(), tier)) return false;
  for (const auto& entry : tier->rarityRates)
    if (IsValidRarityRateEntry(c, bucket, entry)) return true;
  return false;
}

// The rarity is already drawn at this point, so a sub-type whose unlocked items are all of other
// rarities is left out and the remaining sub-types share its chance.
bool MapDropTableSO::IsValidBuildingMaterialSubTypeBucket(const Candidates& c,
                                                          const MapDropSubTypeBucket& bucket,
                                                          Rarity rarity) const {
  return bucket.SubTypeWeight() > 0 &&
         c.Count(ItemType::BuildingMaterial, bucket.itemSubType, rarity) > 0;
}

// Entries without unlocked items add nothing, so their share goes to the others: weights 70, 25
// and 5 with no item for the last give a total of 95.
int64_t MapDropTableSO::GetValidRarityWeightTotal(const Candidates& c,
                                                  const MapDropTypeBucket& bucket,
                                                  const RarityTierDefinition& tier) const {
  int64_t total = 0;
  for (const auto& entry : tier.rarityRates)
    if (IsValidRarityRateEntry(c, bucket, entry)) total += entry.Weight();
  return total;
}

namespace {

// r uniform in [0, total), then the first entry whose weight makes r negative.
int DrawWeighted(int64_t total) {
  // Range takes ints, so the 64-bit total is capped below the int limit before narrowing. Callers
  // must have ruled out a total of 0.
  const int64_t capped = std::min<int64_t>(total, 2000000000);
  return eng::Random::Range(0, static_cast<int>(capped));
}

}  // namespace

// On success, selected points into typeBuckets, so that vector must not change while the pointer
// is in use.
bool MapDropTableSO::TryRollTypeBucket(const Candidates& c,
                                       const MapDropTypeBucket*& selected) const {
  selected = nullptr;
  int64_t total = 0;
  // At most a handful of buckets: validity is cheap on counts, so it is asked twice.
  for (const auto& b : typeBuckets)
    if (IsValidTypeBucket(c, b)) total += b.TypeWeight();
  if (total <= 0) return false;
  int64_t r = DrawWeighted(total);
  for (const auto& b : typeBuckets) {
    // Skipped just as in the sum. Weights 3, 0 and 2 give a total of 5; r = 3 falls to 0 at the
    // first bucket, passes the second and falls to -2 at the third, which is selected.
    if (!IsValidTypeBucket(c, b)) continue;
    r -= b.TypeWeight();
    if (r < 0) {
      selected = &b;
      return true;
    }
  }
  return false;
}

// Leaves selected untouched on failure.
bool MapDropTableSO::TryRollRarityByTier(const Candidates& c, const MapDropTypeBucket& bucket,
                                         int tierLevel, Rarity& selected) const {
  const RarityTierTableSO* table = RarityTierTable();
  const RarityTierDefinition* tier = nullptr;
  if (!table || !table->TryGetTierByLevel(tierLevel, tier)) return false;
  const int64_t total = GetValidRarityWeightTotal(c, bucket, *tier);
  if (total <= 0) return false;
  int64_t r = DrawWeighted(total);
  for (const auto& entry : tier->rarityRates) {
    if (!IsValidRarityRateEntry(c, bucket, entry)) continue;
    r -= entry.Weight();
    if (r < 0) {
      selected = entry.rarity;
      return true;
    }
  }
  return false;
}

// n counts down only on a match, because && evaluates it after match: n = 2 passes over two
// matches and returns the third. Null means there were fewer than n + 1 matches.
template <class Match>
std::shared_ptr<ItemData> MapDropTableSO::PickNth(const Candidates& c, int n, Match match) const {
  for (const auto* item : c.Items())
    if (match(**item) && n-- == 0) return *item;
  return nullptr;
}

bool MapDropTableSO::TryRollBuildingMaterialSubType(const Candidates& c, Rarity rarity,
                                                    ItemSubType& selected) const {
  int64_t total = 0;
  for (const auto& b : buildingMaterialSubTypeBuckets)
    if (IsValidBuildingMaterialSubTypeBucket(c, b, rarity)) total += b.SubTypeWeight();
  if (total <= 0) return false;
  int64_t r = DrawWeighted(total);
  for (const auto& b : buildingMaterialSubTypeBuckets) {
    if (!IsValidBuildingMaterialSubTypeBucket(c, b, rarity)) continue;
    r -= b.SubTypeWeight();
    if (r < 0) {
      selected = b.itemSubType;
      return true;
    }
  }
  return false;
}

bool MapDropTableSO::TryRollBuildingMaterialItem(const Candidates& c, Rarity rarity,
                                                 std::shared_ptr<ItemData>& item) const {
  ItemSubType subType = ItemSubType::None;
  if (!TryRollBuildingMaterialSubType(c, rarity, subType)) return false;
  // Counts again for the drawn sub-type alone, as the pick is uniform within it.
  const int count = c.Count(ItemType::BuildingMaterial, subType, rarity);
  if (count <= 0) return false;
  item = PickNth(c, eng::Random::Range(0, count), [&](const ItemData& data) {
    return IsBuildingMaterialSubTypeMatch(subType, rarity, data);
  });
  return item != nullptr;
}

bool MapDropTableSO::TryRollItem(const Candidates& c, const MapDropTypeBucket& bucket,
                                 Rarity rarity, std::shared_ptr<ItemData>& item) const {
  item = nullptr;
  // The sub-type list applies only when the bucket has no filter of its own. Once it applies there
  // is no fallback: if no listed sub-type has an item of this rarity, the roll fails.
  if (bucket.itemType == ItemType::BuildingMaterial && !bucket.useSubTypeFilter &&
      !buildingMaterialSubTypeBuckets.empty())
    return TryRollBuildingMaterialItem(c, rarity, item);
  // The count must follow the same filter choice as IsItemMatch, since it bounds the index passed
  // to PickNth.
  const int count = bucket.useSubTypeFilter ? c.Count(bucket.itemType, bucket.itemSubType, rarity)
                                            : c.Count(bucket.itemType, rarity);
  if (count <= 0) return false;
  item = PickNth(c, eng::Random::Range(0, count),
                 [&](const ItemData& data) { return IsItemMatch(bucket, rarity, data); });
  return item != nullptr;
}

bool MapDropTableSO::TryRollDrop(int luckTierOffset, std::shared_ptr<ItemData>& droppedItem,
                                 Rarity& rolledRarity) const {
  // The temporary scan lives until the inner call returns, and the item comes back as an owning
  // pointer, so the result does not depend on the scan.
  return TryRollDrop(CollectUnlocked(), luckTierOffset, droppedItem, rolledRarity);
}

bool MapDropTableSO::TryRollDrop(const Candidates& c, int luckTierOffset,
                                 std::shared_ptr<ItemData>& droppedItem,
                                 Rarity& rolledRarity) const {
  // Reset first, so every failed roll leaves null and Common behind.
  droppedItem = nullptr;
  rolledRarity = Rarity::Common;
  // The comparison is strict, so a chance of 1 lets a drawn value of exactly 1 through.
  if (eng::Random::Value() > BaseDropChance()) return false;
  const MapDropTypeBucket* bucket = nullptr;
  if (!TryRollTypeBucket(c, bucket)) return false;
  // Added in 64 bits so that an extreme offset cannot overflow; the result is kept at 1 or more.
  // Base 3 with offset -5 gives -2, raised to 1.
  const int64_t tier = std::max<int64_t>(1, int64_t{BaseRarityTierLevel()} + luckTierOffset);
  Rarity rarity = Rarity::Common;
  if (!TryRollRarityByTier(c, *bucket, static_cast<int>(std::min<int64_t>(tier, 1 << 30)), rarity))
    return false;
  std::shared_ptr<ItemData> item;
  if (!TryRollItem(c, *bucket, rarity, item)) return false;
  // Both outputs are written only once every step has succeeded, so a rarity is not reported
  // without its item.
  droppedItem = std::move(item);
  rolledRarity = rarity;
  return true;
}

// Weighs each bucket's rarity shares by its type weight. A bucket of weight 3 split evenly between
// Common and another rarity, plus a bucket of weight 1 with only Common, gives Common 0.5 * 3 + 1
// = 2.5 out of 4, or 62.5 percent, and the other 37.5.
bool MapDropTableSO::TryGetRarityPreviewPercents(int luckTierOffset,
                                                 std::map<Rarity, float>& results) const {
  results.clear();
  const RarityTierTableSO* table = RarityTierTable();
  const RarityTierDefinition* tier = nullptr;
  const int64_t level = std::max<int64_t>(1, int64_t{BaseRarityTierLevel()} + luckTierOffset);
  if (!table ||
      !table->TryGetTierByLevel(static_cast<int>(std::min<int64_t>(level, 1 << 30)), tier))
    return false;
  const Candidates c = CollectUnlocked();
  float bucketSum = 0.f;
  for (const auto& bucket : typeBuckets) {
    if (!IsValidTypeBucket(c, bucket)) continue;
    const int64_t total = GetValidRarityWeightTotal(c, bucket, *tier);
    // Valid at the base tier but without items at the luck tier. Its weight stays out of bucketSum
    // too, so the remaining percentages still add up to 100.
    if (total <= 0) continue;
    for (const auto& entry : tier->rarityRates)
      if (IsValidRarityRateEntry(c, bucket, entry))
        results[entry.rarity] += static_cast<float>(entry.Weight()) / static_cast<float>(total) *
                                 static_cast<float>(bucket.TypeWeight());
    bucketSum += static_cast<float>(bucket.TypeWeight());
  }
  // Guards the division below when no bucket contributed.
  if (bucketSum <= 0.f) {
    results.clear();
    return false;
  }
  for (auto& [rarity, value] : results) value = value / bucketSum * 100.f;
  return true;
}

void MapDropTableSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("itemDatabase", itemDatabase);
  // Only references are read here; itemPool itself is filled in Resolve.
  reader.Read("itemPool", itemPoolRefs_);
  reader.Read("baseDropChance", baseDropChance);
  reader.Read("typeBuckets", typeBuckets);
  reader.Read("buildingMaterialSubTypeBuckets", buildingMaterialSubTypeBuckets);
  reader.Read("rarityTierTable", rarityTierTable);
  reader.Read("baseRarityTierLevel", baseRarityTierLevel);
  // Either source is enough, so this fails only when both are missing.
  if (!itemDatabase.HasId() && itemPoolRefs_.empty())
    reader.Fail("itemPool", "a drop table needs an item database or an item pool");
  if (typeBuckets.empty()) reader.Fail("typeBuckets", "a drop table needs at least one bucket");
  if (!rarityTierTable.HasId()) reader.Fail("rarityTierTable", "a drop table needs a tier table");
  if (!(baseDropChance > 0.f)) reader.Warn("baseDropChance", "0 or below: the table never drops");
  for (size_t i = 0; i < typeBuckets.size(); ++i) {
    const std::string at = "typeBuckets[" + std::to_string(i) + "]";
    if (typeBuckets[i].typeWeight <= 0) reader.Warn(at + ".typeWeight", "0 or below: never rolled");
    // An unknown type would count 0 items for every rarity, so its bucket could not be valid.
    if (TypeIndex(typeBuckets[i].itemType) < 0) reader.Fail(at + ".itemType", "unknown item type");
  }
  for (size_t i = 0; i < buildingMaterialSubTypeBuckets.size(); ++i)
    if (buildingMaterialSubTypeBuckets[i].subTypeWeight <= 0)
      reader.Warn("buildingMaterialSubTypeBuckets[" + std::to_string(i) + "].subTypeWeight",
                  "0 or below: never rolled");
}

void MapDropTableSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(itemDatabase, "itemDatabase");
  resolver.Resolve(rarityTierTable, "rarityTierTable");
  resolver.Resolve(itemPoolRefs_, "itemPool");
  // Cleared first so that resolving again does not list each pool item twice.
  itemPool.clear();
  // References that yield no item are left out of the pool.
  for (const auto& ref : itemPoolRefs_)
    if (auto item = ref.get()) itemPool.push_back(std::move(item));
}

}  // namespace game
