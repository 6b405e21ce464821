/*
 * Reads the black market's authored settings and answers per-category questions about them. Read
 * fills the fields and rejects a price range that could not yield a positive price, while the two
 * lookups map a category to its offer count or stock range for the manager's draw. Ranges are
 * stored as authored, so putting their ends in order is left to the code that rolls them.
 */
#include "game/BlackMarket/BlackMarketConfigSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "engine/io/JsonValues.h"

namespace game {

void ReadJson(const eng::Json& json, BlackMarketConfigSO::IntRange& out) {
  eng::JsonRead(json, "x", out.x);
  eng::JsonRead(json, "y", out.y);
}

int32_t BlackMarketConfigSO::OfferCount(BlackMarketCategory category) const {
  switch (category) {
    case BlackMarketCategory::BuildingMaterial:
      return buildingMaterialOfferCount;
    case BlackMarketCategory::Equipment:
      return equipmentOfferCount;
    case BlackMarketCategory::UpgradeStone:
      return upgradeStoneOfferCount;
    case BlackMarketCategory::Consumable:
      return consumableOfferCount;
  }
  // A value outside the enum gets no offers: the manager's AddOffers returns at once on a count of
  // 0.
  return 0;
}

// Returns the pair by value and unsorted; the manager's RollRange orders the ends and raises them
// to at least 1.
BlackMarketConfigSO::IntRange BlackMarketConfigSO::StockRange(BlackMarketCategory category) const {
  switch (category) {
    case BlackMarketCategory::BuildingMaterial:
      return buildingMaterialStockRange;
    case BlackMarketCategory::Equipment:
      return equipmentStockRange;
    case BlackMarketCategory::UpgradeStone:
      return upgradeStoneStockRange;
    case BlackMarketCategory::Consumable:
      return consumableStockRange;
  }
  return {1, 1};
}

void BlackMarketConfigSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)json;
  // With a minimum of 0, a category can be switched off by authoring a count of 0.
  reader.ReadAtLeast("buildingMaterialOfferCount", buildingMaterialOfferCount, 0);
  reader.ReadAtLeast("equipmentOfferCount", equipmentOfferCount, 0);
  reader.ReadAtLeast("upgradeStoneOfferCount", upgradeStoneOfferCount, 0);
  reader.ReadAtLeast("consumableOfferCount", consumableOfferCount, 0);
  reader.ReadAtLeast("refreshCostGold", refreshCostGold, 0);
  reader.Read("priceMultiplierRange", priceMultiplierRange);
  reader.Read("overLevelPriceBonusPerLevel", overLevelPriceBonusPerLevel);
  reader.Read("levelRangeBelow", levelRangeBelow);
  reader.Read("levelRangeAbove", levelRangeAbove);
  reader.Read("rareOverLevelRangeAbove", rareOverLevelRangeAbove);
  reader.ReadClamped("highestRarityEquipmentChance", highestRarityEquipmentChance, 0.0f, 1.0f);
  reader.Read("highestRarity", highestRarity);
  // No minimum is asked for here; the manager raises the value to at least 1 when it counts, so 0
  // acts like 1 and redraws on every map entry.
  reader.Read("mapEntriesPerAutoRefresh", mapEntriesPerAutoRefresh);
  reader.Read("notifyAutoRefresh", notifyAutoRefresh);
  reader.Read("upgradeStoneRarityWeights", upgradeStoneRarityWeights);
  reader.Read("buildingMaterialStockRange", buildingMaterialStockRange);
  reader.Read("equipmentStockRange", equipmentStockRange);
  reader.Read("upgradeStoneStockRange", upgradeStoneStockRange);
  reader.Read("consumableStockRange", consumableStockRange);
  // A multiplier range at or below zero would sell every offer for nothing.
  if (std::max(priceMultiplierRange.x, priceMultiplierRange.y) <= 0.0f) {
    reader.Fail("priceMultiplierRange", "a price multiplier must be above 0");
  }
}

}  // namespace game
