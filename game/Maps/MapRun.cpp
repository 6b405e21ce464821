/*
 * Holds the state of one map run and the rules that change it: the node graph, the player's
 * position, fog, enemy encounters, search loot and timers. Begin stores the definition, rule and
 * map id, and BuildGraph turns the definition into the node tables that the lookups rely on.
 * SelectSpecialNodes must follow BuildGraph and come before PlaceAtStart and BuildEncounters,
 * which both read the chosen start. During play Arrive moves the position, UpdateFogOfWar derives
 * visibility from it, and BuildRuntimeActionList offers actions from the encounters and the loot
 * records. A loot record is keyed by a string that also carries the encounter id, which ties
 * searching back to fights.
 */
#include "game/Maps/MapRun.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/CollectionBuffSnapshot.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapDropTableSO.h"

namespace game {

namespace {

// GetNodeEncounters returns a reference to this for a node without encounters, so callers can loop
// over the result with no null check.
const std::vector<MapRun::Encounter> kNoEncounters;

constexpr const char* kSearchLootText = "Search Loot";
// Marks an action payload as the loot of an encounter. BuildSearchActionKey swaps it for the
// marker below, which TryExtractEncounterLootEncounterId looks for, so the three places must stay
// in step.
constexpr const char* kEncounterLootPrefix = "encounterLoot:";
constexpr const char* kEncounterLootKeyMarker = "|encounterLoot|";
// Bounds the table rolls spent on finding one item of a wanted type before the inventory's
// definitions are used instead.
constexpr int kTypedExtraDropRetries = 32;

}  // namespace

// The smaller id goes first, so both directions of an edge share one key: ("b", "a") and ("a",
// "b") both give "a->b". Traversed and revealed edges can therefore be matched to a pair without
// knowing the direction of travel.
std::string MapRun::BuildEdgeKey(std::string_view fromNodeId, std::string_view toNodeId) {
  std::string key;
  const bool ordered = fromNodeId.compare(toNodeId) <= 0;
  const std::string_view first = ordered ? fromNodeId : toNodeId;
  const std::string_view second = ordered ? toNodeId : fromNodeId;
  key.reserve(first.size() + second.size() + 2);
  key.append(first).append("->").append(second);
  return key;
}

// ---------------------------------------------------------------- build

void MapRun::Clear() {
  // The definition, rule, map id, stay timer and countdown keep their values here; the countdown
  // has its own ResetCountdown.
  searchLootByActionKey_.clear();
  nodeOrder_.clear();
  nodeById_.clear();
  adjacency_.clear();
  pairs_.clear();
  visitedNodeIds_.clear();
  traversedEdgeKeys_.clear();
  clearedNodeIds_.clear();
  discoveredHiddenNodeIds_.clear();
  revealedNodeIds_.clear();
  visibleNodeIds_.clear();
  revealedEdgeKeys_.clear();
  encountersByNodeId_.clear();
  encounterById_.clear();
  // Restarting the sequence means encounter ids are unique within one build, not across runs of
  // the same map.
  encounterSequence_ = 0;
  currentNodeId_.clear();
  selectedStartNodeId_.clear();
  selectedEvacNodeId_.clear();
}

// nodeById_ holds raw pointers into the nodes of the definition, so replacing the definition calls
// for Clear and BuildGraph before the next lookup.
void MapRun::Begin(std::shared_ptr<const MapDefinitionSO> definition,
                   std::shared_ptr<const MapActionRuleSO> rule, std::string mapId) {
  definition_ = std::move(definition);
  rule_ = std::move(rule);
  mapId_ = std::move(mapId);
}

// Expects tables emptied by Clear. On a second run over filled tables, known ids would keep their
// old node pointers and the pairs would be added again, because the set of drawn keys is local.
void MapRun::BuildGraph() {
  if (!definition_) return;
  const auto& nodes = definition_->nodes;
  nodeOrder_.reserve(nodes.size());
  nodeById_.reserve(nodes.size());
  adjacency_.reserve(nodes.size());
  for (const auto& node : nodes) {
    // The first node with a given id wins; later duplicates and empty ids are dropped, so
    // nodeOrder_ holds unique ids in authored order.
    if (node.nodeId.empty() || nodeById_.count(node.nodeId)) continue;
    // Points at the node inside the definition instead of copying it, so the definition's node
    // list must not change while the run uses it.
    nodeById_.emplace(node.nodeId, &node);
    nodeOrder_.push_back(node.nodeId);
    // Indexing creates an empty list. TryAddNeighbor accepts a source only if its list exists, and
    // a node without exits then differs from an unknown one.
    adjacency_[node.nodeId];
  }
  std::unordered_set<std::string> drawn;
  for (const auto& edge : definition_->edges) {
    // Neighbours are directed: a one-way edge can be walked from its source only, and the reverse
    // entry needs the bidirectional flag.
    TryAddNeighbor(edge.fromNodeId, edge.toNodeId);
    if (edge.bidirectional) TryAddNeighbor(edge.toNodeId, edge.fromNodeId);
    if (!nodeById_.count(edge.fromNodeId) || !nodeById_.count(edge.toNodeId)) continue;
    std::string key = BuildEdgeKey(edge.fromNodeId, edge.toNodeId);
    // Edges a to b and b to a add two neighbour entries but one pair, since both produce the key
    // "a->b". The pair keeps the direction of the first edge.
    if (!drawn.insert(key).second) continue;
    pairs_.push_back({edge.fromNodeId, edge.toNodeId, std::move(key)});
  }
}

void MapRun::TryAddNeighbor(const std::string& fromNodeId, const std::string& toNodeId) {
  if (fromNodeId.empty() || toNodeId.empty() || !nodeById_.count(toNodeId)) return;
  auto it = adjacency_.find(fromNodeId);
  if (it == adjacency_.end()) return;
  auto& list = it->second;
  // Duplicates are skipped while the authored edge order is kept; that order decides which of
  // several equally short paths FindPath returns.
  if (std::find(list.begin(), list.end(), toNodeId) != list.end()) return;
  list.push_back(toNodeId);
}

// The two picks are independent, so one node can be both start and evac. The start falls back to
// the first node, while the evac id may stay empty, in which case GetRuntimeNodeType reports no
// node as Evac.
void MapRun::SelectSpecialNodes() {
  selectedStartNodeId_ = PickRandomValidNodeId(CollectStartNodeCandidates());
  selectedEvacNodeId_ = PickRandomValidNodeId(CollectEvacNodeCandidates());
  if (selectedStartNodeId_.empty() && !nodeOrder_.empty()) selectedStartNodeId_ = nodeOrder_[0];
}

std::vector<std::string> MapRun::CollectStartNodeCandidates() const {
  std::vector<std::string> result;
  if (!definition_) return result;
  AppendValidUniqueNodeIds(result, definition_->startNodeCandidates);
  // The single start id counts only when the candidate list yields no known node.
  if (result.empty()) AppendValidUniqueNodeIds(result, {definition_->startNodeId});
  return result;
}

std::vector<std::string> MapRun::CollectEvacNodeCandidates() const {
  std::vector<std::string> result;
  if (!definition_) return result;
  AppendValidUniqueNodeIds(result, definition_->evacNodeCandidates);
  // Without a valid candidate, the nodes authored as Evac become the choices.
  if (result.empty())
    for (const auto& id : nodeOrder_)
      if (nodeById_.at(id)->nodeType == MapNodeType::Evac) result.push_back(id);
  return result;
}

// Removing repeats gives each id one entry in the draw: {a, a, b} becomes {a, b}, so listing a
// node twice does not raise its odds.
void MapRun::AppendValidUniqueNodeIds(std::vector<std::string>& result,
                                      const std::vector<std::string>& source) const {
  for (const auto& id : source) {
    if (eng::Text::IsBlank(id) || !nodeById_.count(id)) continue;
    if (std::find(result.begin(), result.end(), id) != result.end()) continue;
    result.push_back(id);
  }
}

std::string MapRun::PickRandomValidNodeId(const std::vector<std::string>& candidates) const {
  if (candidates.empty()) return {};
  const int index = random.range(0, static_cast<int>(candidates.size()));
  // The clamp keeps the index inside the list even if the draw were to return the upper bound
  // itself.
  return candidates[static_cast<size_t>(std::clamp(index, 0, int(candidates.size()) - 1))];
}

// Fails only when the graph has no nodes; a start id that is missing from the graph is replaced by
// the first node.
bool MapRun::PlaceAtStart() {
  currentNodeId_ = selectedStartNodeId_;
  if (currentNodeId_.empty() || !nodeById_.count(currentNodeId_))
    currentNodeId_ = nodeOrder_.empty() ? std::string() : nodeOrder_[0];
  if (currentNodeId_.empty()) return false;
  // Discovers the hidden nodes flagged for it wherever they lie. Hidden neighbours of the start
  // are not added here; DiscoverAdjacentHiddenNodes does that.
  for (const auto& id : nodeOrder_)
    if (GetRuntimeNodeType(id) == MapNodeType::Hidden && nodeById_.at(id)->startDiscovered)
      discoveredHiddenNodeIds_.insert(id);
  visitedNodeIds_.insert(currentNodeId_);
  return true;
}

// ---------------------------------------------------------------- graph and paths

const MapNodeData* MapRun::GetNode(const std::string& nodeId) const {
  auto it = nodeById_.find(nodeId);
  return it == nodeById_.end() ? nullptr : it->second;
}

// Null means an unknown node, an empty list a known node without exits. The pointer is into
// adjacency_, so it must not be kept across Clear.
const std::vector<std::string>* MapRun::GetNeighbors(const std::string& nodeId) const {
  auto it = adjacency_.find(nodeId);
  return it == adjacency_.end() ? nullptr : &it->second;
}

bool MapRun::IsDirectNeighbor(const std::string& fromNodeId, const std::string& toNodeId) const {
  if (fromNodeId.empty() || toNodeId.empty()) return false;
  const auto* list = GetNeighbors(fromNodeId);
  return list && std::find(list->begin(), list->end(), toNodeId) != list->end();
}

// The type in play differs from the authored one: an Evac node that was not selected acts as
// Normal, and a Normal node that was selected acts as Evac. Hidden is tested first and outranks
// the selection.
MapNodeType MapRun::GetRuntimeNodeType(const std::string& nodeId) const {
  const MapNodeData* node = GetNode(nodeId);
  if (!node) return MapNodeType::Normal;
  if (node->nodeType == MapNodeType::Hidden) return MapNodeType::Hidden;
  if (!selectedEvacNodeId_.empty() && selectedEvacNodeId_ == nodeId) return MapNodeType::Evac;
  return MapNodeType::Normal;
}

// Breadth-first search, so the path has the fewest edges. It includes both ends: equal start and
// target give a path of one id, and an empty result means there is no route.
std::vector<std::string> MapRun::FindPath(const std::string& startNodeId,
                                          const std::string& targetNodeId,
                                          bool onlyVisitedMiddleNodes) const {
  if (startNodeId.empty() || targetNodeId.empty()) return {};
  // Keys and values refer to strings owned by the start argument and by adjacency_, not to copies.
  // They stay valid because nothing changes the graph during the search.
  std::unordered_map<std::string_view, const std::string*> prev;
  std::deque<const std::string*> queue;
  prev.emplace(startNodeId, nullptr);
  queue.push_back(&startNodeId);
  while (!queue.empty()) {
    const std::string* at = queue.front();
    queue.pop_front();
    if (*at == targetNodeId) {
      std::vector<std::string> path;
      // Each entry names the node it was reached from, and the start's null ends the walk. The ids
      // come out target first, hence the reverse.
      for (const std::string* p = at; p; p = prev.at(*p)) path.push_back(*p);
      std::reverse(path.begin(), path.end());
      return path;
    }
    const auto* list = GetNeighbors(*at);
    if (!list) continue;
    for (const auto& next : *list) {
      if (prev.count(next)) continue;
      // The target is exempt from the visited test. With a to b to c and only a visited, b can be
      // reached from a, but c cannot because b would be a middle node.
      if (onlyVisitedMiddleNodes && next != targetNodeId && !visitedNodeIds_.count(next)) continue;
      // Recording the parent on queueing, not on removal, keeps the first and therefore shortest
      // route and stops a node being queued twice.
      prev.emplace(next, at);
      queue.push_back(&next);
    }
  }
  return {};
}

// Staying in place counts as a legal move. The neighbour test just spares a search; the full
// search ignores visited state, so a node joined by a chain of unvisited nodes is accepted too.
bool MapRun::CanMoveTo(const std::string& targetNodeId) const {
  if (currentNodeId_.empty()) return false;
  if (targetNodeId == currentNodeId_ || IsDirectNeighbor(currentNodeId_, targetNodeId)) return true;
  return !FindPath(currentNodeId_, targetNodeId, false).empty();
}

// Handles one step: no check is made that an edge joins the two ids, so a longer path needs a call
// per step for its edge keys to match the pairs. fromNodeId must not refer to currentNodeId_
// itself, which is overwritten before the key is built. Fog is left alone, so UpdateFogOfWar
// belongs after this.
void MapRun::Arrive(const std::string& fromNodeId, const std::string& toNodeId) {
  currentNodeId_ = toNodeId;
  visitedNodeIds_.insert(toNodeId);
  traversedEdgeKeys_.insert(BuildEdgeKey(fromNodeId, toNodeId));
  DiscoverAdjacentHiddenNodes(toNodeId);
}

// ---------------------------------------------------------------- fog and node states

void MapRun::DiscoverAdjacentHiddenNodes(const std::string& centerNodeId) {
  // Looks one step along outgoing edges. A discovered node stays discovered until Clear.
  if (centerNodeId.empty()) return;
  const auto* list = GetNeighbors(centerNodeId);
  if (!list) return;
  for (const auto& id : *list)
    if (GetRuntimeNodeType(id) == MapNodeType::Hidden && nodeById_.count(id))
      discoveredHiddenNodeIds_.insert(id);
}

void MapRun::UpdateFogOfWar(int32_t radius) {
  // Visibility is rebuilt from nothing at each call, while the revealed sets below only grow,
  // which separates what is seen now from what has ever been seen.
  visibleNodeIds_.clear();
  if (currentNodeId_.empty() || !nodeById_.count(currentNodeId_)) return;
  std::deque<std::pair<const std::string*, int32_t>> queue;
  std::unordered_set<std::string_view> queued;
  // The queue holds pointers to ids in currentNodeId_ and adjacency_, neither of which changes
  // during the walk.
  queue.emplace_back(&currentNodeId_, 0);
  queued.insert(currentNodeId_);
  while (!queue.empty()) {
    auto [id, depth] = queue.front();
    queue.pop_front();
    visibleNodeIds_.insert(*id);
    // A node at the limit is shown but not expanded: radius 1 shows the current node and its
    // neighbours, and radius 0 or less shows the current node alone.
    if (depth >= radius) continue;
    if (const auto* list = GetNeighbors(*id))
      for (const auto& next : *list)
        if (queued.insert(next).second) queue.emplace_back(&next, depth + 1);
  }
  for (const auto& id : visibleNodeIds_) revealedNodeIds_.insert(id);
  // An edge needs both ends visible at the same moment. On a two-way chain a-b-c with radius 1,
  // standing on a reveals a->b, and b->c has to wait for arrival at b or c.
  for (const auto& pair : pairs_)
    if (visibleNodeIds_.count(pair.fromNodeId) && visibleNodeIds_.count(pair.toNodeId))
      revealedEdgeKeys_.insert(pair.edgeKey);
}

// The order of the tests sets the priority. Undiscovered hidden nodes come first so that no other
// state gives them away, Current covers Cleared, and Cleared covers Visited because a cleared node
// has usually been visited too.
MapNodeVisualState MapRun::CalculateNodeVisualState(const std::string& nodeId) const {
  if (GetRuntimeNodeType(nodeId) == MapNodeType::Hidden && !discoveredHiddenNodeIds_.count(nodeId))
    return MapNodeVisualState::HiddenUndiscovered;
  if (nodeId == currentNodeId_) return MapNodeVisualState::Current;
  if (clearedNodeIds_.count(nodeId)) return MapNodeVisualState::Cleared;
  if (visitedNodeIds_.count(nodeId)) return MapNodeVisualState::Visited;
  // Reachable means one step away, which is narrower than CanMoveTo.
  if (IsDirectNeighbor(currentNodeId_, nodeId)) return MapNodeVisualState::Reachable;
  return MapNodeVisualState::Locked;
}

// Builds a fresh list per call in display order: evacuation, search, encounters, authored actions.
// Opened flags and encounter states are copied in at that time, so a held list goes stale after a
// fight or a search.
MapRun::ActionList MapRun::BuildRuntimeActionList(const std::string& nodeId) const {
  ActionList actions;
  const MapNodeData* node = GetNode(nodeId);
  if (!node) return actions;
  if (GetRuntimeNodeType(nodeId) == MapNodeType::Evac)
    actions.push_back(std::make_shared<const MapNodeActionConfig>(
        MapNodeActionConfig::Create(MapNodeActionType::Evacuate, "Evacuate", "", true, false)));
  std::string searchText = "Search";
  // The flag and a non-blank text are both needed to replace the default label. The search action
  // itself is added either way.
  if (rule_ && rule_->alwaysShowSearchButton && !eng::Text::IsBlank(rule_->searchButtonText))
    searchText = rule_->searchButtonText;
  auto search = MapNodeActionConfig::Create(MapNodeActionType::Search, searchText, "", true, false);
  // The flag is set after creation because the lookup key is built from the finished action's
  // payload.
  search.openedOnce = HasSearchActionOpened(nodeId, search);
  actions.push_back(std::make_shared<const MapNodeActionConfig>(std::move(search)));
  AppendKnownEnemyActions(nodeId, actions);
  // Authored actions are shared with the definition and not copied, so they carry no state of this
  // run.
  for (const auto& authored : node->actions)
    if (authored) actions.push_back(authored);
  return actions;
}

void MapRun::AppendKnownEnemyActions(const std::string& nodeId, ActionList& actions) const {
  for (const auto& encounter : GetNodeEncounters(nodeId)) {
    if (!encounter) continue;
    // Winning turns the fight button into a loot button. Its payload holds the encounter id, which
    // gives each cleared encounter a loot record separate from the node's own search.
    if (encounter->cleared) {
      auto loot =
          MapNodeActionConfig::Create(MapNodeActionType::Search, kSearchLootText,
                                      kEncounterLootPrefix + encounter->encounterId, true, false);
      loot.openedOnce = HasSearchActionOpened(nodeId, loot);
      actions.push_back(std::make_shared<const MapNodeActionConfig>(std::move(loot)));
    } else {
      actions.push_back(std::make_shared<const MapNodeActionConfig>(MapNodeActionConfig::Create(
          MapNodeActionType::KnownEnemy,
          eng::Text::IsBlank(encounter->buttonText) ? "Known Enemy" : encounter->buttonText,
          encounter->encounterId, true, false)));
    }
  }
}

// ---------------------------------------------------------------- encounters and ambush

void MapRun::BuildEncounters(const EnemyDatabase* database, bool verbose) {
  // Old encounters go first, so a missing rule or database leaves the map without enemies instead
  // of with stale ones.
  encountersByNodeId_.clear();
  encounterById_.clear();
  encounterSequence_ = 0;
  const MapActionRuleSO* rule = rule_.get();
  if (!rule) return;
  if (!database) {
    eng::Log::Warning("[MapController] EnemyDatabase not found, skip map encounter generation.");
    return;
  }
  std::vector<std::string> nodes;
  for (const auto& id : nodeOrder_) {
    const MapNodeData* node = nodeById_.at(id);
    if (eng::Text::IsBlank(id) || node->nodeType == MapNodeType::Hidden) continue;
    // The start is known only after SelectSpecialNodes; before that the id is empty and no node
    // would be left out here.
    if (id == selectedStartNodeId_ && !rule->includeStartNodeForEnemyAllocation) continue;
    nodes.push_back(id);
  }
  if (nodes.empty()) return;

  // Negative settings become 0 and a maximum below the minimum is raised to it, so the draw below
  // has a valid range. The + 1 makes the maximum itself possible.
  const int32_t minPerNode = std::max(0, rule->minEnemySquadPerNode);
  const int32_t maxPerNode = std::max(minPerNode, rule->maxEnemySquadPerNode);
  std::vector<int32_t> capacity(nodes.size());
  for (auto& c : capacity) c = random.range(minPerNode, maxPerNode + 1);

  // Global minimums raise capacities only; the quotas below still pick nodes uniformly.
  int32_t quotaTotal = 0;
  for (const auto& quota : rule->squadQuotas)
    if (!eng::Text::IsBlank(quota.squadId) && quota.count >= 0) quotaTotal += quota.count;
  // Fisher-Yates shuffle: the index runs from the last element down to 1 and swaps with a position
  // at or below itself.
  auto shuffle = [this](std::vector<size_t>& list) {
    for (size_t i = list.size(); i-- > 1;) {
      const size_t j = static_cast<size_t>(random.range(0, static_cast<int>(i) + 1));
      std::swap(list[i], list[std::min(j, i)]);
    }
  };
  if (maxPerNode > 0 && quotaTotal > 0) {
    const int32_t nodeCount = static_cast<int32_t>(nodes.size());
    // A minimum cannot ask for more nodes than exist, or for more than there are squads to fill
    // them.
    const int32_t requiredNodes =
        std::min({std::max(0, rule->minEnemyNodesPerMap), nodeCount, quotaTotal});
    // Widened to 64 bits because the product of two 32-bit settings can overflow.
    const int64_t squadCap = int64_t(maxPerNode) * nodeCount;
    const int32_t requiredSquads = static_cast<int32_t>(
        std::min<int64_t>({std::max(0, rule->minEnemySquadsPerMap), quotaTotal, squadCap}));
    if (requiredNodes > 0) {
      std::vector<size_t> empty;
      int32_t withCapacity = 0;
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (capacity[i] == 0) empty.push_back(i);
        if (capacity[i] > 0) ++withCapacity;
      }
      shuffle(empty);
      // With 3 nodes required and 1 that already has capacity, two random empty nodes are raised
      // from 0 to 1. Nodes that already have room are not touched.
      const int32_t needed = requiredNodes - withCapacity;
      for (int32_t k = 0; k < needed && k < static_cast<int32_t>(empty.size()); ++k)
        capacity[empty[static_cast<size_t>(k)]] = std::min(1, maxPerNode);
    }
    if (requiredSquads > 0) {
      int64_t sum = 0;
      for (auto c : capacity) sum += std::max(0, c);
      int64_t needed = requiredSquads - sum;
      if (needed > 0) {
        std::vector<size_t> order(nodes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Shuffling before a stable sort leaves nodes of equal capacity in random order, so ties
        // do not favour the nodes authored first.
        shuffle(order);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return capacity[a] < capacity[b]; });
        size_t at = 0;
        // Hands out the missing capacity one at a time, starting from the lowest. Capacities {0,
        // 2, 1} with a maximum of 3 and 5 squads required lack 2: the first and third nodes gain
        // one each, giving {1, 2, 2}. Full nodes are passed over, and the loop stops if none is
        // below the maximum.
        while (needed > 0) {
          bool anyBelow = false;
          for (size_t i : order) anyBelow = anyBelow || capacity[i] < maxPerNode;
          if (!anyBelow) break;
          if (capacity[order[at]] < maxPerNode) {
            ++capacity[order[at]];
            --needed;
          }
          at = (at + 1) % order.size();
        }
      }
    }
  }

  const auto pool = rule->EnemyPoolTemplates();
  // Quotas are served in authored order, so when capacity is short the later ones go without.
  for (const auto& quota : rule->squadQuotas) {
    if (eng::Text::IsBlank(quota.squadId) || quota.count < 1) continue;
    for (int32_t n = 0; n < quota.count; ++n) {
      // Rebuilt for each squad because the previous placement may have filled a node.
      std::vector<size_t> open;
      for (size_t i = 0; i < nodes.size(); ++i)
        if (capacity[i] >= 1) open.push_back(i);
      if (open.empty()) {
        if (verbose)
          eng::Log::Warning(
              "[MapController] Encounter capacity exhausted while allocating squadId=" +
              quota.squadId);
        break;
      }
      EnemyTemplateList squad;
      // A failed generation abandons the rest of this quota. It happens before an id is taken or
      // capacity is spent, so other quotas are unaffected.
      if (!database->TryGenerateSquadByCompositionId(quota.squadId, squad, &pool, random)) break;
      const int pick = random.range(0, static_cast<int>(open.size()));
      // The pick is among open nodes, not weighted by room: with capacities {1, 3} both nodes have
      // the same odds for the next squad.
      const size_t node = open[static_cast<size_t>(std::clamp(pick, 0, int(open.size()) - 1))];
      auto encounter = std::make_shared<MapNodeEncounterRuntime>();
      encounter->encounterId = BuildEncounterId();
      encounter->nodeId = nodes[node];
      encounter->squadId = quota.squadId;
      encounter->buttonText =
          eng::Text::IsBlank(quota.buttonText) ? "Known Enemy" : quota.buttonText;
      encounter->enemies = BuildEncounterEnemies(squad);
      // Both maps share one object, so clearing an encounter by id is seen at once by the node's
      // list.
      encountersByNodeId_[encounter->nodeId].push_back(encounter);
      encounterById_[encounter->encounterId] = encounter;
      capacity[node] = std::max(0, capacity[node] - 1);
    }
  }
}

// Numbers start at 1 because the counter is raised first. A blank map id is replaced by "map" so
// that the id still has a prefix.
std::string MapRun::BuildEncounterId() {
  ++encounterSequence_;
  const std::string prefix = eng::Text::IsBlank(mapId_) ? "map" : mapId_;
  return prefix + "_enc_" + eng::Text::PadNumber(encounterSequence_, 4);
}

std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> MapRun::BuildEncounterEnemies(
    const std::vector<std::shared_ptr<CharacterStatTemplateSO>>& squad) const {
  std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> enemies;
  const MapActionRuleSO* rule = rule_.get();
  if (squad.empty() || !rule) return enemies;
  const int32_t lo = std::max(1, rule->minEnemyLevel);
  const int32_t hi = std::max(lo, rule->maxEnemyLevel);
  // One base level is drawn for the whole squad and the offsets are applied per enemy, which keeps
  // members near each other. Both bounds can be drawn.
  const int32_t base = random.range(lo, hi + 1);
  for (const auto& t : squad) {
    if (!t) continue;
    // Ranks other than Elite and Boss use the normal range.
    const MapIntRange range = t->EnemyRank == EnemyRank::Elite  ? rule->EliteLevelOffsetRange()
                              : t->EnemyRank == EnemyRank::Boss ? rule->BossLevelOffsetRange()
                                                                : rule->NormalLevelOffsetRange();
    auto enemy = std::make_shared<MapEncounterEnemyRuntime>();
    enemy->characterId = t->CharacterID;
    enemy->characterName = t->CharacterName;
    enemy->rank = t->EnemyRank;
    // With base 2 and an offset of -3 the sum is -1, and the floor lifts it to 1.
    enemy->level = std::max(1, base + random.range(range.x, range.y + 1));
    enemies.push_back(std::move(enemy));
  }
  // No rank sits below the one beneath it.
  int32_t bestNormal = 1;
  bool anyNormal = false;
  for (const auto& e : enemies)
    if (e->rank == EnemyRank::Normal) {
      bestNormal = anyNormal ? std::max(bestNormal, e->level) : e->level;
      anyNormal = true;
    }
  int32_t bestElite = 1;
  bool anyElite = false;
  // Must run before the boss pass: bestElite is taken after the elites are raised. With normals at
  // 6 and 8, an elite at 7 becomes 8, and a boss at 5 then also becomes 8.
  for (auto& e : enemies)
    if (e->rank == EnemyRank::Elite) {
      e->level = std::max(e->level, bestNormal);
      bestElite = anyElite ? std::max(bestElite, e->level) : e->level;
      anyElite = true;
    }
  for (auto& e : enemies)
    if (e->rank == EnemyRank::Boss) e->level = std::max(e->level, std::max(bestNormal, bestElite));
  return enemies;
}

bool MapRun::TryGetEncounter(const std::string& encounterId, Encounter& encounter) const {
  // The output is reset first, so a failed lookup leaves null and not the caller's earlier
  // encounter.
  encounter.reset();
  if (eng::Text::IsBlank(encounterId)) return false;
  auto it = encounterById_.find(encounterId);
  if (it == encounterById_.end()) return false;
  encounter = it->second;
  return true;
}

const std::vector<MapRun::Encounter>& MapRun::GetNodeEncounters(const std::string& nodeId) const {
  auto it = encountersByNodeId_.find(nodeId);
  return it == encountersByNodeId_.end() ? kNoEncounters : it->second;
}

// A node counts as cleared once its last encounter is: with two on a node, the first win returns
// early and the second adds the node. Unknown ids are ignored.
void MapRun::MarkEncounterCleared(const std::string& encounterId) {
  Encounter encounter;
  if (!TryGetEncounter(encounterId, encounter)) return;
  encounter->cleared = true;
  if (eng::Text::IsBlank(encounter->nodeId)) return;
  for (const auto& e : GetNodeEncounters(encounter->nodeId))
    if (e && !e->cleared) return;
  clearedNodeIds_.insert(encounter->nodeId);
}

bool MapRun::HasUnclearedEncounter(const std::string& nodeId) const {
  for (const auto& e : GetNodeEncounters(nodeId))
    if (e && !e->cleared) return true;
  return false;
}

bool MapRun::TryGetRandomUnclearedEncounter(const std::string& nodeId, Encounter& encounter) const {
  encounter.reset();
  if (eng::Text::IsBlank(nodeId)) return false;
  std::vector<Encounter> open;
  for (const auto& e : GetNodeEncounters(nodeId))
    if (e && !e->cleared) open.push_back(e);
  if (open.empty()) return false;
  const int pick = random.range(0, static_cast<int>(open.size()));
  encounter = open[static_cast<size_t>(std::clamp(pick, 0, int(open.size()) - 1))];
  return true;
}

// An empty result means no ambush. The encounter is picked before the chance is rolled, so a node
// with nothing left to fight uses no random draws.
std::string MapRun::RollAmbush(const std::string& nodeId, float chance) const {
  Encounter encounter;
  if (!TryGetRandomUnclearedEncounter(nodeId, encounter)) return {};
  // The chance is limited to 0 to 1. At 0.3 a draw of 0.25 springs the ambush and a draw of 0.4
  // does not.
  if (random.value() > eng::Mathf::Clamp01(chance)) return {};
  return encounter->encounterId;
}

bool MapRun::AdvanceStayTimer(float dt, float interval) {
  stayTimer_ += dt;
  if (stayTimer_ < interval) return false;
  // Time beyond the interval is dropped: at 4.9 with a step of 0.3 and an interval of 5, the timer
  // restarts at 0 and not 0.2. One call reports at most one interval, however long the step.
  stayTimer_ = 0.f;
  return true;
}

// ---------------------------------------------------------------- search loot

std::string MapRun::BuildSearchActionKey(const std::string& nodeId,
                                         const MapNodeActionConfig* action) const {
  // On map "park" and node "n1" the key is "park|n1|search" for a blank payload,
  // "park|n1|search|x" for payload "x", and "park|n1|encounterLoot|e1" for payload
  // "encounterLoot:e1". Changing the format breaks the match with stored records.
  const std::string map = eng::Text::IsBlank(mapId_) ? "map" : mapId_;
  const std::string node = eng::Text::IsBlank(nodeId) ? "node" : nodeId;
  const std::string payload = action ? action->payload : std::string();
  const std::string base = map + "|" + node;
  if (eng::Text::IsBlank(payload)) return base + "|search";
  const std::string prefix = kEncounterLootPrefix;
  if (payload.compare(0, prefix.size(), prefix) == 0)
    return base + kEncounterLootKeyMarker + payload.substr(prefix.size());
  return base + "|search|" + payload;
}

bool MapRun::HasSearchActionOpened(const std::string& nodeId,
                                   const MapNodeActionConfig& action) const {
  // The existence of a record is what counts as opened, so a search that yielded nothing is also
  // marked.
  return searchLootByActionKey_.count(BuildSearchActionKey(nodeId, &action)) > 0;
}

// Loot is rolled once per key. Later calls return the same record, with its grid as the player
// left it, and ignore the node and inputs passed in, so reopening cannot reroll. A blank key
// yields null.
MapRun::SearchRecord MapRun::GetOrCreateSearchRecord(const std::string& actionKey,
                                                     const std::string& nodeId,
                                                     const LootInputs& inputs) {
  if (eng::Text::IsBlank(actionKey)) return nullptr;
  if (auto it = searchLootByActionKey_.find(actionKey); it != searchLootByActionKey_.end())
    return it->second;
  std::vector<std::shared_ptr<ItemData>> drops = RollSearchDrops(nodeId, inputs);
  // Bonus items go at the end of the list, so they are placed last and are the first to miss out
  // when the grid is full.
  AppendEncounterCollectionBonusDrops(actionKey, drops, inputs);
  auto record = std::make_shared<MapSearchLootRecordRuntime>();
  record->actionKey = actionKey;
  record->gridData = std::make_shared<InventoryGridData>(inputs.gridWidth, inputs.gridHeight);
  for (size_t i = 0; i < drops.size(); ++i) {
    if (!drops[i]) continue;
    std::shared_ptr<ItemRuntime> runtime = CreateSearchRuntime(drops[i], inputs.inventory);
    if (!runtime) continue;
    const std::optional<GridCell> spot = record->gridData->FindSpaceForObject(runtime);
    // An item that does not fit is left out; the numbering keeps its gap.
    if (!spot) continue;
    auto placed = std::make_shared<InventoryItemData>();
    placed->itemRuntime = runtime;
    // Read after the search for space, so that a turn made by that search is carried into the
    // placed item.
    placed->rotated = runtime->Rotated();
    if (!record->gridData->AddItemData(placed, spot->x, spot->y)) continue;
    record->entries.push_back(
        {actionKey + "|item|" + std::to_string(i), drops[i], std::move(runtime), false});
  }
  // Stored even without entries, which keeps an empty search from being rolled again.
  searchLootByActionKey_[actionKey] = record;
  return record;
}

std::vector<std::shared_ptr<ItemData>> MapRun::RollSearchDrops(const std::string& nodeId,
                                                               const LootInputs& inputs) const {
  std::vector<std::shared_ptr<ItemData>> drops;
  const MapDropTableSO* table = rule_ ? rule_->searchDropTable.get().get() : nullptr;
  if (!table) {
    if (inputs.verbose)
      eng::Log::Warning(
          "[MapController] Search drop skipped: action rule or search drop table is missing. "
          "nodeId=" +
          nodeId);
    return drops;
  }
  const MapIntRange range = rule_->SearchDropCountRange();
  const int target = random.range(range.x, range.y + 1);
  if (target <= 0) return drops;
  // Failed rolls need a bound because a table may have nothing to give: a target of 3 allows 24
  // attempts, and a target of 1 allows 8.
  const int attemptLimit = std::max(8, 8 * target);
  const int luck = EffectiveLuckTierOffset(inputs);
  const CollectionBuffSnapshot* snapshot = inputs.bonuses;
  const float extraChance = std::max(0.f, snapshot ? snapshot->searchExtraDropChance : 0.f);
  // Nothing unlocks during a search: one scan serves every roll.
  const MapDropTableSO::Candidates candidates = table->CollectUnlocked();
  int attempts = 0;
  std::shared_ptr<ItemData> item;
  Rarity rarity = Rarity::Common;
  // One slot more than the target leaves room for the single extra drop below.
  drops.reserve(static_cast<size_t>(target) + 1);
  // A failed roll uses an attempt but not a place, so the result can fall short of the target when
  // the attempts run out.
  while (static_cast<int>(drops.size()) < target && attempts < attemptLimit) {
    ++attempts;
    if (table->TryRollDrop(candidates, luck, item, rarity)) drops.push_back(item);
  }
  if (extraChance > 0.f && random.value() < extraChance) {
    // The extra drop has its own full set of attempts, whatever the main loop used, and ends at
    // the first success.
    for (int i = 0; i < attemptLimit; ++i) {
      ++attempts;
      if (table->TryRollDrop(candidates, luck, item, rarity)) {
        drops.push_back(item);
        break;
      }
    }
  }
  if (inputs.verbose)
    eng::Log::Info(
        "[MapController] Search drop result @ " + nodeId + ": target=" + std::to_string(target) +
        ", rolled=" + std::to_string(drops.size()) + ", attempts=" + std::to_string(attempts));
  return drops;
}

bool MapRun::TryExtractEncounterLootEncounterId(const std::string& actionKey,
                                                std::string& encounterId) {
  encounterId.clear();
  // Reverses BuildSearchActionKey: "park|n1|encounterLoot|e1" gives "e1", and a plain search key
  // has no marker and fails.
  const auto at = actionKey.find(kEncounterLootKeyMarker);
  if (at == std::string::npos) return false;
  encounterId = actionKey.substr(at + std::char_traits<char>::length(kEncounterLootKeyMarker));
  if (eng::Text::IsBlank(encounterId)) {
    encounterId.clear();
    return false;
  }
  return true;
}

void MapRun::AppendEncounterCollectionBonusDrops(const std::string& actionKey,
                                                 std::vector<std::shared_ptr<ItemData>>& drops,
                                                 const LootInputs& inputs) const {
  const CollectionBuffSnapshot* snapshot = inputs.bonuses;
  if (!snapshot) return;
  if (snapshot->extraEquipmentDropPerKill <= 0 && snapshot->extraConsumableDropPerKill <= 0) return;
  std::string encounterId;
  // Ordinary node searches stop here, so the bonus applies to encounter loot alone. The encounter
  // must also belong to this run.
  if (!TryExtractEncounterLootEncounterId(actionKey, encounterId)) return;
  Encounter encounter;
  if (!TryGetEncounter(encounterId, encounter)) return;
  const int luck = EffectiveLuckTierOffset(inputs);
  // The configured count is applied once per encounter record, not multiplied by the number of
  // enemies. Equipment is added first and so gets grid space before consumables.
  AppendExtraEncounterDropsByType(drops, ItemType::Equipment, snapshot->extraEquipmentDropPerKill,
                                  luck, inputs.inventory);
  AppendExtraEncounterDropsByType(drops, ItemType::Consumable, snapshot->extraConsumableDropPerKill,
                                  luck, inputs.inventory);
}

void MapRun::AppendExtraEncounterDropsByType(std::vector<std::shared_ptr<ItemData>>& drops,
                                             ItemType itemType, int extraDropCount,
                                             int effectiveLuckTierOffset,
                                             const InventoryManager* inventory) const {
  // A roll that finds nothing is skipped without ending the loop, so fewer items than asked for
  // may be added.
  for (int i = 0; i < extraDropCount; ++i) {
    std::shared_ptr<ItemData> item;
    if (TryRollExtraDropByType(itemType, effectiveLuckTierOffset, item, inventory))
      drops.push_back(item);
  }
}

bool MapRun::TryRollExtraDropByType(ItemType targetItemType, int effectiveLuckTierOffset,
                                    std::shared_ptr<ItemData>& droppedItem,
                                    const InventoryManager* inventory) const {
  droppedItem = nullptr;
  const MapDropTableSO* table = rule_ ? rule_->searchDropTable.get().get() : nullptr;
  if (table) {
    const MapDropTableSO::Candidates candidates = table->CollectUnlocked();
    std::shared_ptr<ItemData> item;
    Rarity rarity = Rarity::Common;
    // Rolls the normal table and keeps the first item of the wanted type, so the table's own odds
    // and the luck offset still shape the result.
    for (int i = 0; i < kTypedExtraDropRetries; ++i)
      if (table->TryRollDrop(candidates, effectiveLuckTierOffset, item, rarity) && item &&
          item->itemType == targetItemType && table->IsUnlocked(*item)) {
        droppedItem = item;
        return true;
      }
  }
  // Reached when there is no table or all tries missed. This pick is even across the unlocked
  // definitions of the type and takes no account of luck.
  if (!inventory) return false;
  // Stores addresses of the inventory's own entries, so the list it hands out must outlive the
  // pick below.
  std::vector<const std::shared_ptr<ItemData>*> candidates;
  for (const auto& item : inventory->GetAllItemDefinitions())
    if (item && item->itemType == targetItemType &&
        MapDropTableSO::IsItemUnlocked(*item, table ? table->unlockGate : nullptr))
      candidates.push_back(&item);
  if (candidates.empty()) return false;
  droppedItem =
      *candidates[static_cast<size_t>(random.range(0, static_cast<int>(candidates.size())))];
  return true;
}

int MapRun::EffectiveLuckTierOffset(const LootInputs& inputs) {
  // The two offsets add up: a base of 1 and a bonus of 2 give 3. Without a snapshot the base
  // stands alone.
  return inputs.baseLuckTierOffset + (inputs.bonuses ? inputs.bonuses->dropRarityTierOffset : 0);
}

std::shared_ptr<ItemRuntime> MapRun::CreateSearchRuntime(const std::shared_ptr<ItemData>& data,
                                                         const InventoryManager* inventory) {
  if (!data) return nullptr;
  if (inventory) return inventory->CreateRuntimeForDrop(data);
  // Used when there is no inventory to build the item. Equipment must be recognised first, or it
  // would become a plain ItemRuntime without its equipment type.
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(data))
    return std::make_shared<EquipItemRuntime>(std::move(equipment), 1);
  return std::make_shared<ItemRuntime>(data, 1);
}

// Flags are worked out from the grid in both directions, so an item put back becomes unpicked
// again. Items are matched by object address, so a copy in the grid does not count; without a
// grid, all entries become picked.
void MapRun::SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record) {
  if (!record) return;
  std::unordered_set<const ItemRuntime*> inGrid;
  if (record->gridData)
    for (const auto& placed : record->gridData->Items())
      if (placed && placed->itemRuntime) inGrid.insert(placed->itemRuntime.get());
  for (auto& entry : record->entries)
    entry.picked = !entry.itemRuntime || inGrid.count(entry.itemRuntime.get()) == 0;
}

void MapRun::MarkSearchRecordRevealed(const std::string& actionKey) {
  // Uses find because indexing would insert a null record, and HasSearchActionOpened would then
  // report the action as opened.
  if (auto it = searchLootByActionKey_.find(actionKey); it != searchLootByActionKey_.end())
    it->second->revealedOnce = true;
}

// ---------------------------------------------------------------- countdown

void MapRun::StartCountdown(float limitSeconds) {
  timeExpired_ = false;
  remainingTimeSeconds_ = limitSeconds;
  // A limit of 0 or less means no time limit, and TickCountdown then does nothing.
  hasActiveTimeLimit_ = remainingTimeSeconds_ > 0.f;
}

// Returns true once time reaches 0, and again on later calls until ExpireCountdown is called, so
// the caller must call it to get a single expiry. With 0.3 left, a step of 0.5 stops at 0.
bool MapRun::TickCountdown(float dt) {
  if (!hasActiveTimeLimit_ || timeExpired_) return false;
  remainingTimeSeconds_ = std::max(0.f, remainingTimeSeconds_ - dt);
  return remainingTimeSeconds_ <= 0.f;
}

void MapRun::ExpireCountdown() {
  hasActiveTimeLimit_ = false;
  // The flag tells a run whose time ran out from one without a limit; ResetCountdown clears it.
  timeExpired_ = true;
  remainingTimeSeconds_ = 0.f;
}

void MapRun::ResetCountdown() {
  remainingTimeSeconds_ = 0.f;
  hasActiveTimeLimit_ = false;
  timeExpired_ = false;
}

}  // namespace game
