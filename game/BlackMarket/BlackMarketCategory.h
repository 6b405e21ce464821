#pragma once

#include <array>
#include <cstdint>

namespace game {

// Offers are always generated in this order of categories.
enum class BlackMarketCategory : int32_t {
  BuildingMaterial = 0,
  Equipment = 1,
  UpgradeStone = 2,
  Consumable = 3,
};

inline constexpr std::array<BlackMarketCategory, 4> kBlackMarketCategories = {
    BlackMarketCategory::BuildingMaterial, BlackMarketCategory::Equipment,
    BlackMarketCategory::UpgradeStone, BlackMarketCategory::Consumable};

}  // namespace game
