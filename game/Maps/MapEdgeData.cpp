/*
 * Fills an edge from JSON; whether both node ids exist is not checked here.
 */
#include "game/Maps/MapEdgeData.h"

namespace game {

void ReadJson(const eng::Json& json, MapEdgeData& edge) {
  eng::JsonRead(json, "fromNodeId", edge.fromNodeId);
  eng::JsonRead(json, "toNodeId", edge.toNodeId);
  eng::JsonRead(json, "bidirectional", edge.bidirectional);
}

}  // namespace game
