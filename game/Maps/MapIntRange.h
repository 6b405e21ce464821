#pragma once

#include <cstdint>

#include "engine/io/Json.h"

namespace game {

// An authored pair of integers (x, y) used as an inclusive range; either order may be authored.
struct MapIntRange {
  int32_t x = 0;
  int32_t y = 0;
};

void ReadJson(const eng::Json& json, MapIntRange& range);

}  // namespace game
