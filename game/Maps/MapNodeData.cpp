/*
 * Fills a node from JSON and wraps each of its actions in a shared, immutable record.
 */
#include "game/Maps/MapNodeData.h"

#include "engine/io/JsonValues.h"

namespace game {

void ReadJson(const eng::Json& json, MapNodeData& node) {
  eng::JsonRead(json, "nodeId", node.nodeId);
  eng::JsonRead(json, "position", node.position);
  eng::JsonRead(json, "nodeType", node.nodeType);
  eng::JsonRead(json, "startDiscovered", node.startDiscovered);
  std::vector<MapNodeActionConfig> actions;
  eng::JsonRead(json, "actions", actions);
  // Reading into a node already in use replaces its actions instead of adding to them.
  node.actions.clear();
  for (auto& action : actions)
    node.actions.push_back(std::make_shared<const MapNodeActionConfig>(std::move(action)));
}

}  // namespace game
