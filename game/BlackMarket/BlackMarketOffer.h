#pragma once

#include <cstdint>
#include <string>

#include "game/BlackMarket/BlackMarketCategory.h"

namespace game {

// One offer of the black market: one item definition at a price per unit, with units in stock.
// Owned by the manager; screens hold shared references and never change them.
struct BlackMarketOffer {
  // 32 hex digits without hyphens.
  std::string offerId;
  std::string itemId;
  BlackMarketCategory category = BlackMarketCategory::BuildingMaterial;
  int32_t count = 1;
  int32_t priceGold = 0;
  bool soldOut = false;
  // Whether the bought item rolls its equipment affixes (set for equipment).
  bool rollEquipmentAffixes = true;
};

}  // namespace game
