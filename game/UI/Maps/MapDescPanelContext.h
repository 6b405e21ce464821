#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Maps/MapDifficultyInfo.h"
#include "game/Maps/MapDropRateInfo.h"

namespace eng {
class RectTransform;
}

namespace game {

// What the map description opens with: the map's id and texts (the fallbacks of its
// difficulties), its difficulties, the one chosen first, and the tapped button's rectangle
// that the popup is placed beside (none: it stays where it is).
struct MapDescPanelContext {
  std::string mapId;
  std::string mapName;
  std::string description;
  std::string recommendedLevel;
  std::vector<MapDropRateInfo> drops;
  std::vector<MapDifficultyInfo> difficulties;
  int32_t defaultDifficultyIndex = 0;
  eng::Ref<eng::RectTransform> sourceButtonRect;
};

}  // namespace game
