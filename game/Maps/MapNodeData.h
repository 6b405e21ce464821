#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/io/Json.h"
#include "game/Maps/MapNodeActionConfig.h"
#include "game/Maps/MapNodeType.h"

namespace game {

// One authored node of a map.
struct MapNodeData {
  std::string nodeId = "node_0";
  // In the map content's local space.
  eng::Vector2 position{};
  MapNodeType nodeType = MapNodeType::Normal;
  // For a Hidden node: discovered from the start of a run.
  bool startDiscovered = true;
  // Offered after the built-in actions. Shared so that action lists hand out the records
  // themselves, never copies that could drift.
  std::vector<std::shared_ptr<const MapNodeActionConfig>> actions;
};

void ReadJson(const eng::Json& json, MapNodeData& node);

}  // namespace game
