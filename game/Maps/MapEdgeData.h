#pragma once

#include <string>

#include "engine/io/Json.h"

namespace game {

// One authored edge; a one-way edge is walked and seen through only from fromNodeId.
struct MapEdgeData {
  std::string fromNodeId = "node_0";
  std::string toNodeId = "node_1";
  bool bidirectional = true;
};

void ReadJson(const eng::Json& json, MapEdgeData& edge);

}  // namespace game
