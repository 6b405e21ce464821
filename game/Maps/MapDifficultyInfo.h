#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Maps/MapDropRateInfo.h"

namespace game {

// One difficulty of a map: nothing but another map id with its own texts. Blank texts, a blank
// map id and a missing drop list (not an empty one) fall back to the map's own values.
struct MapDifficultyInfo {
  std::string difficultyName;
  std::string mapId;
  std::string description;
  std::string recommendedLevel;
  std::optional<std::vector<MapDropRateInfo>> drops;
};

// The single difficulty of a map authored without any: "Normal", entering the map itself.
MapDifficultyInfo NormalDifficulty(const std::string& mapId, const std::string& description,
                                   const std::string& recommendedLevel,
                                   const std::vector<MapDropRateInfo>& drops);

// "drops" absent or null leaves the list missing; [] is an empty list.
void ReadJson(const eng::Json& json, MapDifficultyInfo& info);

}  // namespace game
