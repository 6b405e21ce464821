#pragma once

#include <cstdint>
#include <string>

namespace game {

// What a node action button does.
enum class MapNodeActionType : int32_t {
  Search = 0,
  KnownEnemy = 1,
  RandomEvent = 2,
  Evacuate = 3
};

// "Search", "KnownEnemy", ...; the number as text for any other value.
std::string MapNodeActionTypeName(MapNodeActionType type);

}  // namespace game
