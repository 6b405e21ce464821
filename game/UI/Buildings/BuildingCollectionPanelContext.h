#pragma once

#include <string>

#include "game/Items/ItemData.h"

namespace game {

// What the collection panel is opened with: the building shown, its title and the sub type of
// its collectibles (None shows none).
struct BuildingCollectionPanelContext {
  std::string buildingId;
  std::string buildingName;
  ItemSubType buildingSubType = ItemSubType::None;
};

}  // namespace game
