#pragma once

#include <string>

#include "engine/io/Json.h"

namespace game {

// One authored line of a map's plain drop list ("a kind of item: percent"), shown when the map
// has no drop table to preview.
struct MapDropRateInfo {
  std::string itemType;
  float dropPercent = 0.f;
};

void ReadJson(const eng::Json& json, MapDropRateInfo& info);

}  // namespace game
