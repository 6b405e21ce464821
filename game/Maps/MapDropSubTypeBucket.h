#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// A weighted building-material sub-type of a drop table.
struct MapDropSubTypeBucket {
  ItemSubType itemSubType = ItemSubType::BuildingCommon;
  int32_t subTypeWeight = 1;

  ItemSubType GetItemSubType() const { return itemSubType; }
  int32_t SubTypeWeight() const { return std::max(0, subTypeWeight); }
};

void ReadJson(const eng::Json& json, MapDropSubTypeBucket& bucket);

}  // namespace game
