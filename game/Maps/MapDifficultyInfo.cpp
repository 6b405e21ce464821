/*
 * Builds a map's normal difficulty from loose values and reads difficulties from JSON, keeping a
 * drop list that is absent apart from one that is empty.
 */
#include "game/Maps/MapDifficultyInfo.h"

namespace game {

MapDifficultyInfo NormalDifficulty(const std::string& mapId, const std::string& description,
                                   const std::string& recommendedLevel,
                                   const std::vector<MapDropRateInfo>& drops) {
  MapDifficultyInfo normal;
  normal.difficultyName = "Normal";
  normal.mapId = mapId;
  normal.description = description;
  normal.recommendedLevel = recommendedLevel;
  normal.drops = drops;
  return normal;
}

void ReadJson(const eng::Json& json, MapDifficultyInfo& info) {
  eng::JsonRead(json, "difficultyName", info.difficultyName);
  eng::JsonRead(json, "mapId", info.mapId);
  eng::JsonRead(json, "description", info.description);
  eng::JsonRead(json, "recommendedLevel", info.recommendedLevel);
  // Reset first so that a reused object does not keep its old drops. A missing key leaves no list,
  // while an empty array gives a list that is present with no entries.
  info.drops.reset();
  if (eng::JsonFind(json, "drops")) {
    std::vector<MapDropRateInfo> drops;
    eng::JsonRead(json, "drops", drops);
    info.drops = std::move(drops);
  }
}

}  // namespace game
