#pragma once

#include <string>

#include "engine/io/Json.h"
#include "game/Maps/MapNodeActionType.h"

namespace game {

// One button of a node's action list: authored on a node, or built by the map for the run.
struct MapNodeActionConfig {
  MapNodeActionType actionType = MapNodeActionType::Search;
  std::string buttonText = "Action";
  // An encounter id for KnownEnemy, "encounterLoot:" + id for a cleared encounter's loot.
  std::string payload;
  bool enabledByDefault = true;
  // The search behind this button was opened before in this run.
  bool openedOnce = false;

  static MapNodeActionConfig Create(MapNodeActionType type, std::string text,
                                    std::string payloadValue, bool enabled, bool opened);
};

void ReadJson(const eng::Json& json, MapNodeActionConfig& config);

}  // namespace game
