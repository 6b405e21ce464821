#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/AssetRef.h"
#include "engine/io/Json.h"
#include "game/Buildings/BuildingMaterialRequirement.h"
#include "game/Buildings/BuildingUpgradeMaterialCost.h"
#include "game/Items/ItemData.h"

namespace game {

// One level of a building: what the step to it costs, its picture and what it unlocks. A
// successful upgrade sets the building to exactly `level`.
struct BuildingLevelConfig {
  int32_t level = 0;
  int64_t goldCost = 0;
  std::vector<BuildingMaterialRequirement> materialRequirements;
  std::vector<BuildingUpgradeMaterialCost> materialCosts;
  // The picture at this level: a colour emoji glyph; empty for none.
  std::string levelSprite;
  std::vector<eng::AssetRef<ItemData>> unlockItems;
};

void ReadJson(const eng::Json& json, BuildingLevelConfig& out);

}  // namespace game
