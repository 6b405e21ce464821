#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// A weighted item type of a drop table, optionally narrowed to one sub-type.
struct MapDropTypeBucket {
  ItemType itemType = ItemType::Equipment;
  bool useSubTypeFilter = false;
  ItemSubType itemSubType = ItemSubType::None;
  int32_t typeWeight = 1;

  ItemType GetItemType() const { return itemType; }
  bool UseSubTypeFilter() const { return useSubTypeFilter; }
  ItemSubType GetItemSubType() const { return itemSubType; }
  int32_t TypeWeight() const { return std::max(0, typeWeight); }
};

void ReadJson(const eng::Json& json, MapDropTypeBucket& bucket);

}  // namespace game
