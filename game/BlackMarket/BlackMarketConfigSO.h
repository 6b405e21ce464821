#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/io/Asset.h"
#include "game/BlackMarket/BlackMarketCategory.h"
#include "game/BlackMarket/UpgradeStoneRarityWeights.h"
#include "game/Items/ItemData.h"

namespace game {

// The black market's authored settings: offers per category, prices, the equipment level window,
// stock ranges and the refresh rules. Ranges are (x, y) pairs read in either order.
class BlackMarketConfigSO : public eng::Asset {
 public:
  // An integer range authored as {"x", "y"}, either way round.
  struct IntRange {
    int32_t x = 1;
    int32_t y = 1;
  };

  int32_t buildingMaterialOfferCount = 6;
  int32_t equipmentOfferCount = 6;
  int32_t upgradeStoneOfferCount = 4;
  int32_t consumableOfferCount = 4;
  int32_t refreshCostGold = 100;
  eng::Vector2 priceMultiplierRange{2.0f, 3.0f};
  float overLevelPriceBonusPerLevel = 0.1f;
  int32_t levelRangeBelow = 2;
  int32_t levelRangeAbove = 2;
  int32_t rareOverLevelRangeAbove = 5;
  float highestRarityEquipmentChance = 0.08f;
  Rarity highestRarity = Rarity::Legendary;
  int32_t mapEntriesPerAutoRefresh = 4;
  bool notifyAutoRefresh = true;
  UpgradeStoneRarityWeights upgradeStoneRarityWeights;
  IntRange buildingMaterialStockRange{2, 6};
  IntRange equipmentStockRange{1, 1};
  IntRange upgradeStoneStockRange{1, 1};
  IntRange consumableStockRange{1, 3};

  int32_t OfferCount(BlackMarketCategory category) const;
  // The stock range of the category; (1, 1) for any other value.
  IntRange StockRange(BlackMarketCategory category) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

void ReadJson(const eng::Json& json, BlackMarketConfigSO::IntRange& out);

}  // namespace game
