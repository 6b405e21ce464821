/*
 * Turns an action type into text by a switch over its enumerators.
 */
#include "game/Maps/MapNodeActionType.h"

namespace game {

std::string MapNodeActionTypeName(MapNodeActionType type) {
  switch (type) {
    case MapNodeActionType::Search:
      return "Search";
    case MapNodeActionType::KnownEnemy:
      return "KnownEnemy";
    case MapNodeActionType::RandomEvent:
      return "RandomEvent";
    case MapNodeActionType::Evacuate:
      return "Evacuate";
  }
  // Reached by a number cast from outside the enumeration: 7 gives "7".
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace game
