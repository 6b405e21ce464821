#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/io/Asset.h"
#include "game/Maps/MapEdgeData.h"
#include "game/Maps/MapNodeData.h"

namespace game {

// One authored map: nodes with positions, edges, the candidates a run draws its start and
// evacuation nodes from, a time limit and a background picture. The run itself tolerates
// repeated or unknown ids (it skips them); the loader refuses them, so authored maps are
// always clean: unique non-blank node ids, edges and candidates naming real nodes, and every
// node reachable from every start candidate.
class MapDefinitionSO : public eng::Asset {
 public:
  std::string startNodeId = "node_0";
  std::vector<std::string> startNodeCandidates;
  std::vector<std::string> evacNodeCandidates;
  // 0 or less: no time limit.
  int32_t timeLimitSeconds = 0;
  // Sprite path under data/; empty for none.
  std::string backgroundReferenceSprite;
  // Map units the picture is stretched to.
  eng::Vector2 backgroundCanvasSize{20, 12};
  eng::Vector2 backgroundOffset{};
  std::vector<MapNodeData> nodes;
  std::vector<MapEdgeData> edges;

  const std::string& StartNodeId() const { return startNodeId; }
  const std::vector<std::string>& StartNodeCandidates() const { return startNodeCandidates; }
  const std::vector<std::string>& EvacNodeCandidates() const { return evacNodeCandidates; }
  int32_t TimeLimitSeconds() const { return timeLimitSeconds; }
  const std::vector<MapNodeData>& Nodes() const { return nodes; }
  const std::vector<MapEdgeData>& Edges() const { return edges; }

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

  // The first problem that makes the map unplayable as authored ("" when none): a blank or
  // repeated node id, an edge or candidate naming no node, no start or evacuation node, a node
  // that a start candidate cannot reach along the edges.
  std::string FindProblem(std::string* key = nullptr) const;
};

}  // namespace game
