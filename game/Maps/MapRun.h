#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/Common/RandomSource.h"
#include "game/Items/ItemData.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDefinitionSO.h"
#include "game/Maps/MapNodeActionConfig.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Maps/MapNodeType.h"
#include "game/Maps/MapNodeVisualState.h"
#include "game/Maps/MapSearchLootRecordRuntime.h"

namespace game {

struct CollectionBuffSnapshot;
class CharacterStatTemplateSO;
class EnemyDatabase;
class InventoryManager;
class ItemRuntime;

// One expedition on a node map, without its views: the graph of the definition (directed
// adjacency, first node of an id wins) and the pairs drawn as lines, the start and evacuation
// nodes, where the party stands, the visit, clear, discovery and fog sets, the enemy encounters
// and ambush rolls, the search loot records and the countdown. The map controller drives it and
// hands in what it reads of the rest of the game (the enemy database, the collection's bonuses,
// the inventory); every draw goes through the random source, in the order the build and the
// actions ask for them, so a seeded run is the same run.
class MapRun {
 public:
  // The draws a run makes, the enemy catalogue's squad picks included; eng::Random unless set
  // otherwise.
  using RandomSource = game::RandomSource;

  // One drawn pair of nodes: the first edge of each unordered pair with both ends known.
  struct Pair {
    std::string fromNodeId;
    std::string toNodeId;
    std::string edgeKey;
  };

  // What a search reads of the rest of the game.
  struct LootInputs {
    const CollectionBuffSnapshot* bonuses = nullptr;
    const InventoryManager* inventory = nullptr;
    int32_t baseLuckTierOffset = 0;
    int gridWidth = 8;
    int gridHeight = 6;
    // Writes the searches' notes to the log.
    bool verbose = false;
  };

  using ActionList = std::vector<std::shared_ptr<const MapNodeActionConfig>>;
  using SearchRecord = std::shared_ptr<MapSearchLootRecordRuntime>;
  using Encounter = std::shared_ptr<MapNodeEncounterRuntime>;

  RandomSource random;

  static std::string BuildEdgeKey(std::string_view fromNodeId, std::string_view toNodeId);

  // ---- build ----
  // Forgets the run (graph, sets, encounters, records, where the party stands); the countdown
  // and the stay timer are set on their own.
  void Clear();
  void Begin(std::shared_ptr<const MapDefinitionSO> definition,
             std::shared_ptr<const MapActionRuleSO> rule, std::string mapId);
  void BuildGraph();
  void SelectSpecialNodes();
  // With verbose, a quota that finds no room left is logged.
  void BuildEncounters(const EnemyDatabase* database, bool verbose);
  // Puts the party on the start node (the selected one, else the first) and discovers the
  // hidden nodes discovered from the start; false when the map has no node.
  bool PlaceAtStart();

  const std::shared_ptr<const MapDefinitionSO>& Definition() const { return definition_; }
  const std::shared_ptr<const MapActionRuleSO>& Rule() const { return rule_; }
  const std::string& MapId() const { return mapId_; }
  const std::string& CurrentNodeId() const { return currentNodeId_; }
  const std::string& SelectedStartNodeId() const { return selectedStartNodeId_; }
  const std::string& SelectedEvacNodeId() const { return selectedEvacNodeId_; }

  // ---- graph and paths ----
  const std::vector<std::string>& NodeIds() const { return nodeOrder_; }
  const std::vector<Pair>& Pairs() const { return pairs_; }
  const MapNodeData* GetNode(const std::string& nodeId) const;
  bool HasNode(const std::string& nodeId) const { return nodeById_.count(nodeId) > 0; }
  const std::vector<std::string>* GetNeighbors(const std::string& nodeId) const;
  bool IsDirectNeighbor(const std::string& fromNodeId, const std::string& toNodeId) const;
  MapNodeType GetRuntimeNodeType(const std::string& nodeId) const;
  // A shortest path by edge count from start to target (both included), or empty when none;
  // among equal paths the first in adjacency order wins.
  std::vector<std::string> FindPath(const std::string& startNodeId, const std::string& targetNodeId,
                                    bool onlyVisitedMiddleNodes) const;
  bool CanMoveTo(const std::string& targetNodeId) const;
  // The party arrives over the edge: the node is visited, the edge traversed, its hidden
  // neighbours discovered (the fog is updated by the caller).
  void Arrive(const std::string& fromNodeId, const std::string& toNodeId);

  // ---- fog and node states ----
  void DiscoverAdjacentHiddenNodes(const std::string& centerNodeId);
  void UpdateFogOfWar(int32_t radius);
  MapNodeVisualState CalculateNodeVisualState(const std::string& nodeId) const;
  bool IsNodeRevealed(const std::string& id) const { return revealedNodeIds_.count(id) > 0; }
  bool IsNodeVisible(const std::string& id) const { return visibleNodeIds_.count(id) > 0; }
  bool IsHiddenNodeDiscovered(const std::string& id) const {
    return discoveredHiddenNodeIds_.count(id) > 0;
  }
  bool IsEdgeRevealed(const std::string& key) const { return revealedEdgeKeys_.count(key) > 0; }
  bool IsEdgeTraversed(const std::string& key) const { return traversedEdgeKeys_.count(key) > 0; }
  bool IsNodeVisited(const std::string& id) const { return visitedNodeIds_.count(id) > 0; }
  bool IsNodeCleared(const std::string& id) const { return clearedNodeIds_.count(id) > 0; }

  // The action list of a node for this run (empty for an unknown node).
  ActionList BuildRuntimeActionList(const std::string& nodeId) const;

  // ---- encounters and ambush ----
  bool TryGetEncounter(const std::string& encounterId, Encounter& encounter) const;
  const std::vector<Encounter>& GetNodeEncounters(const std::string& nodeId) const;
  size_t EncounterCount() const { return encounterById_.size(); }
  void MarkEncounterCleared(const std::string& encounterId);
  bool HasUnclearedEncounter(const std::string& nodeId) const;
  bool TryGetRandomUnclearedEncounter(const std::string& nodeId, Encounter& encounter) const;
  // Picks an uncleared encounter of the node and rolls the chance; the encounter id, or empty.
  std::string RollAmbush(const std::string& nodeId, float chance) const;
  float StayTimer() const { return stayTimer_; }
  void ResetStayTimer() { stayTimer_ = 0.f; }
  // Adds dt; true (and the timer back at 0) once it reaches the interval.
  bool AdvanceStayTimer(float dt, float interval);

  // ---- search loot ----
  std::string BuildSearchActionKey(const std::string& nodeId,
                                   const MapNodeActionConfig* action) const;
  bool HasSearchActionOpened(const std::string& nodeId, const MapNodeActionConfig& action) const;
  // The record of the key, made (rolled and placed) when there is none; null for a blank key.
  SearchRecord GetOrCreateSearchRecord(const std::string& actionKey, const std::string& nodeId,
                                       const LootInputs& inputs);
  std::vector<std::shared_ptr<ItemData>> RollSearchDrops(const std::string& nodeId,
                                                         const LootInputs& inputs) const;
  void AppendEncounterCollectionBonusDrops(const std::string& actionKey,
                                           std::vector<std::shared_ptr<ItemData>>& drops,
                                           const LootInputs& inputs) const;
  void AppendExtraEncounterDropsByType(std::vector<std::shared_ptr<ItemData>>& drops,
                                       ItemType itemType, int extraDropCount,
                                       int effectiveLuckTierOffset,
                                       const InventoryManager* inventory) const;
  bool TryRollExtraDropByType(ItemType targetItemType, int effectiveLuckTierOffset,
                              std::shared_ptr<ItemData>& droppedItem,
                              const InventoryManager* inventory) const;
  static bool TryExtractEncounterLootEncounterId(const std::string& actionKey,
                                                 std::string& encounterId);
  static int EffectiveLuckTierOffset(const LootInputs& inputs);
  static std::shared_ptr<ItemRuntime> CreateSearchRuntime(const std::shared_ptr<ItemData>& data,
                                                          const InventoryManager* inventory);
  // Marks every entry whose runtime is no longer in the record's grid as picked (and back).
  static void SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record);
  void MarkSearchRecordRevealed(const std::string& actionKey);
  void ClearSearchLoot() { searchLootByActionKey_.clear(); }
  const std::unordered_map<std::string, SearchRecord>& SearchLootByActionKey() const {
    return searchLootByActionKey_;
  }

  // ---- countdown ----
  // Starts the countdown at the limit (none when 0).
  void StartCountdown(float limitSeconds);
  // Counts dt down while it runs; true when it reached 0 with this step.
  bool TickCountdown(float dt);
  void ExpireCountdown();
  void ResetCountdown();
  bool IsTimeExpired() const { return timeExpired_; }
  bool HasActiveTimeLimit() const { return hasActiveTimeLimit_; }
  float RemainingTimeSeconds() const { return remainingTimeSeconds_; }

 private:
  void TryAddNeighbor(const std::string& fromNodeId, const std::string& toNodeId);
  std::vector<std::string> CollectStartNodeCandidates() const;
  std::vector<std::string> CollectEvacNodeCandidates() const;
  void AppendValidUniqueNodeIds(std::vector<std::string>& result,
                                const std::vector<std::string>& source) const;
  std::string PickRandomValidNodeId(const std::vector<std::string>& candidates) const;
  void AppendKnownEnemyActions(const std::string& nodeId, ActionList& actions) const;
  std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> BuildEncounterEnemies(
      const std::vector<std::shared_ptr<CharacterStatTemplateSO>>& squad) const;
  std::string BuildEncounterId();

  std::shared_ptr<const MapDefinitionSO> definition_;
  std::shared_ptr<const MapActionRuleSO> rule_;
  std::string mapId_;

  std::vector<std::string> nodeOrder_;
  std::unordered_map<std::string, const MapNodeData*> nodeById_;
  std::unordered_map<std::string, std::vector<std::string>> adjacency_;
  std::vector<Pair> pairs_;
  std::unordered_set<std::string> visitedNodeIds_;
  std::unordered_set<std::string> traversedEdgeKeys_;
  std::unordered_set<std::string> clearedNodeIds_;
  std::unordered_set<std::string> discoveredHiddenNodeIds_;
  std::unordered_set<std::string> revealedNodeIds_;
  std::unordered_set<std::string> visibleNodeIds_;
  std::unordered_set<std::string> revealedEdgeKeys_;
  std::unordered_map<std::string, std::vector<Encounter>> encountersByNodeId_;
  std::unordered_map<std::string, Encounter> encounterById_;
  int32_t encounterSequence_ = 0;
  std::string currentNodeId_;
  std::string selectedStartNodeId_;
  std::string selectedEvacNodeId_;

  std::unordered_map<std::string, SearchRecord> searchLootByActionKey_;

  float remainingTimeSeconds_ = 0.f;
  bool hasActiveTimeLimit_ = false;
  bool timeExpired_ = false;
  float stayTimer_ = 0.f;
};

}  // namespace game
