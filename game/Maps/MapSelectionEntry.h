#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Maps/MapDifficultyInfo.h"
#include "game/Maps/MapDropRateInfo.h"

namespace game {

// One map of the map list as authored: its id, texts, plain drop list, difficulties and the
// difficulty chosen first; `icon` is the card's emoji.
struct MapSelectionEntry {
  std::string mapId = "park";
  std::string mapName = "Park";
  std::string description = "Map Description";
  std::string recommendedLevel = "1-5";
  std::vector<MapDropRateInfo> drops;
  std::vector<MapDifficultyInfo> difficulties;
  int32_t defaultDifficultyIndex = 0;
  std::string icon;
};

void ReadJson(const eng::Json& json, MapSelectionEntry& entry);

}  // namespace game
