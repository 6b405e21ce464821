/*
 * Loads a map and accepts it only if its graph can be played. Read takes the fields and then runs
 * FindProblem on the filled object, passing any problem to the reader as a failure. FindProblem
 * stops at the first fault, and its steps build on each other: node ids become indexes, edges
 * become adjacency lists over those indexes, and a breadth-first search from each start walks the
 * lists.
 */
#include "game/Maps/MapDefinitionSO.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/JsonValues.h"

namespace game {

void MapDefinitionSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("startNodeId", startNodeId);
  reader.Read("startNodeCandidates", startNodeCandidates);
  reader.Read("evacNodeCandidates", evacNodeCandidates);
  reader.Read("timeLimitSeconds", timeLimitSeconds);
  reader.Read("backgroundReferenceSprite", backgroundReferenceSprite);
  reader.Read("backgroundCanvasSize", backgroundCanvasSize);
  reader.Read("backgroundOffset", backgroundOffset);
  reader.Read("nodes", nodes);
  reader.Read("edges", edges);
  std::string key;
  if (std::string problem = FindProblem(&key); !problem.empty()) reader.Fail(key, problem);
}

std::string MapDefinitionSO::FindProblem(std::string* key) const {
  // Writes the location only when the caller asked for one; without a problem the caller's string
  // stays untouched.
  auto fail = [&](std::string where, std::string text) {
    if (key) *key = std::move(where);
    return text;
  };
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string at = "nodes[" + std::to_string(i) + "].nodeId";
    if (eng::Text::IsBlank(nodes[i].nodeId)) return fail(at, "a node needs an id");
    if (!index.emplace(nodes[i].nodeId, i).second)
      return fail(at, "node '" + nodes[i].nodeId + "' is listed twice");
  }
  if (nodes.empty()) return fail("nodes", "a map needs nodes");
  std::vector<std::vector<size_t>> next(nodes.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    const auto& e = edges[i];
    const std::string at = "edges[" + std::to_string(i) + "]";
    auto from = index.find(e.fromNodeId);
    if (from == index.end())
      return fail(at + ".fromNodeId", "edge names unknown node '" + e.fromNodeId + "'");
    auto to = index.find(e.toNodeId);
    if (to == index.end())
      return fail(at + ".toNodeId", "edge names unknown node '" + e.toNodeId + "'");
    next[from->second].push_back(to->second);
    // A one-way edge is entered in one direction only. With nodes A and B joined by a one-way edge
    // from A to B, start A passes, while start B fails because A cannot be reached.
    if (e.bidirectional) next[to->second].push_back(from->second);
  }
  auto checkIds = [&](const std::vector<std::string>& ids, const char* name) -> std::string {
    for (size_t i = 0; i < ids.size(); ++i)
      if (!index.count(ids[i]))
        return fail(std::string(name) + "[" + std::to_string(i) + "]",
                    "candidate names unknown node '" + ids[i] + "'");
    return "";
  };
  if (auto p = checkIds(startNodeCandidates, "startNodeCandidates"); !p.empty()) return p;
  if (auto p = checkIds(evacNodeCandidates, "evacNodeCandidates"); !p.empty()) return p;

  std::vector<std::string> starts = startNodeCandidates;
  // startNodeId counts only when there are no candidates, so an unknown id there goes unreported
  // on a map that lists candidates.
  if (starts.empty()) {
    if (!index.count(startNodeId))
      return fail("startNodeId",
                  "no start candidate and start node '" + startNodeId + "' is not a node");
    starts.push_back(startNodeId);
  }
  // One candidate or one node of type Evac is enough. Whether it can be reached needs no test of
  // its own, as the search below demands that every node is reached.
  bool hasEvac = !evacNodeCandidates.empty();
  for (const auto& n : nodes) hasEvac = hasEvac || n.nodeType == MapNodeType::Evac;
  if (!hasEvac) return fail("evacNodeCandidates", "the map has no evacuation node");

  for (const auto& start : starts) {
    std::vector<bool> seen(nodes.size(), false);
    // The checks above proved that each start is in the index. For an unknown id, operator[] would
    // insert it with 0 and search from the first node instead.
    std::deque<size_t> queue{index[start]};
    seen[index[start]] = true;
    while (!queue.empty()) {
      size_t at = queue.front();
      queue.pop_front();
      for (size_t n : next[at])
        if (!seen[n]) {
          // Marked when queued, not when taken out, so each node enters the queue at most once and
          // loops in the graph still end.
          seen[n] = true;
          queue.push_back(n);
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!seen[i])
        return fail("edges", "graph is disconnected: node '" + nodes[i].nodeId +
                                 "' cannot be reached from start '" + start + "'");
  }
  return "";
}

}  // namespace game
