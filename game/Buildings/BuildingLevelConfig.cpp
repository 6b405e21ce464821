/*
 * Copies the values of one building level from a JSON object into the given struct, each read
 * under a key spelled like its field.
 */
#include "game/Buildings/BuildingLevelConfig.h"

namespace game {

void ReadJson(const eng::Json& json, BuildingLevelConfig& out) {
  eng::JsonRead(json, "level", out.level);
  eng::JsonRead(json, "goldCost", out.goldCost);
  eng::JsonRead(json, "materialRequirements", out.materialRequirements);
  eng::JsonRead(json, "materialCosts", out.materialCosts);
  eng::JsonRead(json, "levelSprite", out.levelSprite);
  eng::JsonRead(json, "unlockItems", out.unlockItems);
}

}  // namespace game
