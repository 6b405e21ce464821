#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/WorldPointerHandler.h"
#include "game/Maps/IMapPassiveEventResolver.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDefinitionSO.h"
#include "game/Maps/MapNodeActionPanelBase.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Maps/MapNodeViewBase.h"
#include "game/Maps/MapNodeVisualState.h"
#include "game/Maps/MapProfile.h"
#include "game/Maps/MapSearchLootRecordRuntime.h"

namespace eng {
class Camera;
class LineRenderer;
class Material;
class SpriteRenderer;
class Transform;
}  // namespace eng

namespace game {

class EnemyDatabase;
class MapConfigSO;
class MapCountdownPanel;
class MapNodeSearchLootPanel;

// Runs one expedition on a node map. OpenMap throws the previous run away and builds a new one
// from a profile: the graph (directed adjacency, first node of an id wins), the start and
// evacuation nodes drawn from the candidates, the enemy encounters, one view per node and one
// line per connected pair, the padded bounds, the fog and the first colours (instant). Then:
// - a tap on a revealed node walks the party token along a shortest path, edge by edge; each
//   arrival marks the node visited, discovers hidden nodes it leads to, updates the fog, fades
//   the colours, may spring an ambush and rests nodeStopDuration; a tap during a walk redirects
//   it at the next node;
// - every frame, in this order: the countdown, the stay-ambush check, then map dragging (a press
//   on the world that the engine reports as a drag moves the content within the bounds; the
//   engine taps no node with it);
// - a Search action rolls its loot once per run into a record (kept by action key until the next
//   build or a disable) and shows it in the loot panel;
// - a timed map counts down on scaled time (first step of every frame, also during battles) and
//   ends the run once when it runs out;
// - SetNodeInputBlocked stops taps, moves, drags and ambushes; once the run resolves a result
//   (EnterResultResolutionState) unblocking is refused until the next build.
// Every random draw (start, evacuation, capacities, squads, levels, ambush rolls) goes through
// eng::Random in a fixed order, so a seeded run is the same run. Nothing of a run is saved.
class MapController : public eng::Component, public eng::WorldPointerHandler {
 public:
  using MapProfile = game::MapProfile;
  using NodeViewFactory = std::function<MapNodeViewBase*(eng::Transform& parent)>;

  // One drawn line between two nodes; its colour fades are hosted by the controller.
  class LineRuntime {
   public:
    LineRuntime(MapController& owner, std::string fromNodeId, std::string toNodeId,
                eng::LineRenderer& line);

    const std::string& FromNodeId() const { return fromNodeId_; }
    const std::string& ToNodeId() const { return toNodeId_; }
    const std::string& EdgeKey() const { return edgeKey_; }
    eng::LineRenderer* Line() const;
    eng::Color CurrentColor() const { return currentColor_; }

    void SetColor(eng::Color targetColor, float duration, bool instant);
    void ApplyColor(eng::Color color);
    void StopFade();

   private:
    eng::Routine LerpColor(eng::Color targetColor, float duration);

    MapController& owner_;
    std::string fromNodeId_;
    std::string toNodeId_;
    std::string edgeKey_;
    eng::Ref<eng::LineRenderer> line_;
    eng::RoutineHandle colorRoutine_;
    eng::Color currentColor_ = eng::Color::White();
  };

  // ---- settings (scene data) ----
  std::vector<MapProfile> mapProfiles;
  std::string defaultMapId = "park";
  std::shared_ptr<const MapDefinitionSO> fallbackMapDefinition;
  std::shared_ptr<const MapActionRuleSO> fallbackActionRule;
  eng::Ref<eng::Transform> mapContentRoot;
  eng::Ref<eng::Transform> nodeRoot;
  eng::Ref<eng::Transform> lineRoot;
  // Builds one node view under the parent; required for a build.
  NodeViewFactory nodeViewPrefab;
  eng::Ref<MapNodeActionPanelBase> actionPanel;
  eng::Ref<MapNodeSearchLootPanel> searchLootPanel;
  // Base luck added to every search roll.
  int32_t searchLuckTierOffset = 0;
  // The countdown display; built under the controller on the first timed map when unset.
  eng::Ref<MapCountdownPanel> countdownPanel;
  std::string countdownPrefix = "剩余时间: ";
  eng::Color countdownNormalColor{1, 1, 1, 1};
  eng::Color countdownDangerColor{1, 0, 0, 1};
  eng::Ref<eng::SpriteRenderer> backgroundRenderer;
  eng::Ref<eng::Transform> teamToken;
  std::shared_ptr<eng::Material> lineMaterial;
  float lineWidth = 0.16f;
  eng::Color lineLockedColor{0.35f, 0.35f, 0.35f, 1};
  eng::Color lineVisitedColor{0.4f, 0.9f, 1, 1};
  eng::Color lineUnrevealedFogColor{0, 0, 0, 0};
  float teamMoveSpeed = 4.5f;
  float nodeStopDuration = 0.2f;
  float enemyAmbushOnEnterChance = 0.35f;
  float enemyAmbushStayCheckInterval = 10.f;
  float enemyAmbushStayChance = 0.2f;
  eng::Ref<eng::Camera> mapCamera;
  bool allowMapDrag = true;
  float mapBoundsPadding = 2.f;
  eng::Vector2 mapEdgeOutsideViewport{2.5f, 2.5f};
  int32_t fogRevealRadius = 1;
  float fogRevealDuration = 0.25f;
  float testHigh = 0.f;
  eng::Ref<eng::Component> passiveEventResolverBehaviour;
  bool stopMovementWhenPassiveEventTriggered = true;
  bool buildOnEnable = true;
  bool verboseLog = false;
  eng::Ref<EnemyDatabase> enemyDatabase;

  // Takes the authored profiles and settings.
  void ApplyConfig(const MapConfigSO& config);

  // ---- events ----
  eng::Event<MapNodeActionType, const std::string&> OnNodeActionClicked;
  eng::Event<MapNodeActionType, const std::string&, const std::string&>
      OnNodeActionClickedWithPayload;
  eng::Event<const std::string&> OnNodeEntered;
  eng::Event<const std::string&> OnEnemyAmbushTriggered;
  eng::Event<const std::string&> OnMapChanged;
  eng::Event<const std::string&, const std::string&> OnPassiveEventTriggered;

  // ---- lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // ---- world pointer (the presses the UI did not take; applied by the frame's drag step) ----
  void OnWorldPress(const eng::WorldPointer& pointer) override;
  void OnWorldMove(const eng::WorldPointer& pointer) override;
  void OnWorldRelease(const eng::WorldPointer& pointer) override;

  // ---- map and run ----
  // Throws away the current run and builds one for the id; true when the build completed.
  // Refused for a missing definition, and then nothing of the current run changes.
  bool OpenMap(const std::string& mapId);
  bool TryGetActionRule(const std::string& mapId,
                        std::shared_ptr<const MapActionRuleSO>& rule) const;
  void SkipNextOnEnableAutoOpen() { skipNextOnEnableAutoOpen_ = true; }
  void EnterResultResolutionState();
  void ShowCurrentNodeActions();
  void ShowNodeActions(const std::string& nodeId);
  void RefreshNodeActionButtons(const std::string& nodeId);
  bool IsDirectNeighbor(const std::string& fromNodeId, const std::string& toNodeId) const;
  static std::string BuildEdgeKey(std::string_view fromNodeId, std::string_view toNodeId);
  // The action list of a node for this run (empty for an unknown node).
  MapNodeActionList BuildRuntimeActionList(const std::string& nodeId) const;
  MapNodeType GetRuntimeNodeType(const std::string& nodeId) const;

  const std::string& CurrentNodeId() const { return currentNodeId_; }
  const std::string& CurrentMapId() const { return currentMapId_; }
  bool IsBuilt() const { return isBuilt_; }
  bool IsMoving() const { return isMoving_; }
  bool IsNodeInputBlocked() const { return nodeInputBlocked_; }
  bool IsResolvingMapResult() const { return isResolvingMapResult_; }
  const std::string& SelectedStartNodeId() const { return selectedStartNodeId_; }
  const std::string& SelectedEvacNodeId() const { return selectedEvacNodeId_; }
  const std::shared_ptr<const MapDefinitionSO>& ActiveMapDefinition() const {
    return activeMapDefinition_;
  }
  const std::shared_ptr<const MapActionRuleSO>& ActiveActionRule() const {
    return activeActionRule_;
  }
  const std::string& PendingMoveTargetNodeId() const { return pendingMoveTargetNodeId_; }

  // Run nodes in first-appearance order, and their lookups.
  const std::vector<std::string>& NodeIds() const { return nodeOrder_; }
  const MapNodeData* GetNode(const std::string& nodeId) const;
  const std::vector<std::string>* GetNeighbors(const std::string& nodeId) const;
  MapNodeViewBase* GetNodeView(const std::string& nodeId) const;
  const std::vector<std::unique_ptr<LineRuntime>>& Lines() const { return lineRuntimes_; }
  bool HasMapLocalBounds() const { return hasMapLocalBounds_; }
  const eng::Bounds& MapLocalBounds() const { return mapLocalBounds_; }

  // ---- fog and node states ----
  void DiscoverAdjacentHiddenNodes(const std::string& centerNodeId);
  void UpdateFogOfWar();
  int32_t GetEffectiveFogRevealRadius() const;
  MapNodeVisualState CalculateNodeVisualState(const std::string& nodeId) const;
  void RefreshAllVisuals(bool instant);
  void HandleCollectionChanged();
  bool IsNodeRevealed(const std::string& id) const { return revealedNodeIds_.count(id) > 0; }
  bool IsNodeVisible(const std::string& id) const { return visibleNodeIds_.count(id) > 0; }
  bool IsHiddenNodeDiscovered(const std::string& id) const {
    return discoveredHiddenNodeIds_.count(id) > 0;
  }
  bool IsEdgeRevealed(const std::string& key) const { return revealedEdgeKeys_.count(key) > 0; }
  bool IsEdgeTraversed(const std::string& key) const { return traversedEdgeKeys_.count(key) > 0; }
  bool IsNodeVisited(const std::string& id) const { return visitedNodeIds_.count(id) > 0; }
  bool IsNodeCleared(const std::string& id) const { return clearedNodeIds_.count(id) > 0; }

  // ---- movement and dragging ----
  void HandleNodeClicked(const std::string& nodeId);
  bool TryMoveToNode(const std::string& targetNodeId);
  bool CanMoveTo(const std::string& targetNodeId) const;
  // A shortest path by edge count from start to target (both included), or empty when none;
  // among equal paths the first in adjacency order wins.
  std::vector<std::string> FindPath(const std::string& startNodeId, const std::string& targetNodeId,
                                    bool onlyVisitedMiddleNodes) const;
  std::vector<std::string> BuildMovementPath(const std::string& startNodeId,
                                             const std::string& targetNodeId) const;
  float GetEffectiveTeamMoveSpeed() const;
  void StopMoveRoutine();
  void SetNodeInputBlocked(bool blocked);
  bool IsDraggingMap() const { return isDraggingMap_; }
  eng::Vector3 ClampContentPosition(const eng::Camera* camera, eng::Vector3 desired) const;
  void FocusOnCurrentNode();
  void FocusMapOnWorldPosition(eng::Vector3 worldPosition);
  void SnapTeamTokenToCurrentNode();
  eng::Camera* ResolveMapCamera() const;
  eng::Transform* ResolveMapContentRoot() const;

  // ---- encounters and ambush ----
  void BuildNodeEncounters();
  bool TryGetEncounter(const std::string& encounterId,
                       std::shared_ptr<MapNodeEncounterRuntime>& encounter) const;
  const std::vector<std::shared_ptr<MapNodeEncounterRuntime>>& GetNodeEncounters(
      const std::string& nodeId) const;
  size_t EncounterCount() const { return encounterById_.size(); }
  void MarkEncounterCleared(const std::string& encounterId);
  bool HasUnclearedEncounter(const std::string& nodeId) const;
  bool TryGetRandomUnclearedEncounter(const std::string& nodeId,
                                      std::shared_ptr<MapNodeEncounterRuntime>& encounter) const;
  bool TryTriggerEnemyAmbush(const std::string& nodeId, float chance);
  void TriggerEnemyAmbush(const std::string& encounterId);
  void HandleEnemyAmbushStayCheck();
  float EnemyAmbushStayTimer() const { return enemyAmbushStayTimer_; }

  // ---- search loot ----
  using SearchRecord = std::shared_ptr<MapSearchLootRecordRuntime>;
  // Opens the loot panel on the action's record, rolling it on the first opening in the run.
  void HandleSearchAction(const std::string& nodeId, const MapNodeActionConfig& action);
  std::string BuildSearchActionKey(const std::string& nodeId,
                                   const MapNodeActionConfig* action) const;
  bool HasSearchActionOpened(const std::string& nodeId, const MapNodeActionConfig& action) const;
  // The record of the key, made (rolled and placed) when there is none; null for a blank key.
  SearchRecord GetOrCreateSearchRecord(const std::string& actionKey, const std::string& nodeId);
  std::vector<std::shared_ptr<ItemData>> RollSearchDrops(const std::string& nodeId) const;
  void AppendEncounterCollectionBonusDrops(const std::string& actionKey,
                                           std::vector<std::shared_ptr<ItemData>>& drops) const;
  void AppendExtraEncounterDropsByType(std::vector<std::shared_ptr<ItemData>>& drops,
                                       ItemType itemType, int extraDropCount,
                                       int effectiveLuckTierOffset) const;
  bool TryRollExtraDropByType(ItemType targetItemType, int effectiveLuckTierOffset,
                              std::shared_ptr<ItemData>& droppedItem) const;
  static bool TryExtractEncounterLootEncounterId(const std::string& actionKey,
                                                 std::string& encounterId);
  int GetEffectiveSearchLuckTierOffset() const;
  static std::shared_ptr<ItemRuntime> CreateSearchRuntime(const std::shared_ptr<ItemData>& data);
  // Marks every entry whose runtime is no longer in the record's grid as picked (and back).
  static void SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record);
  void MarkSearchRecordRevealed(const std::string& actionKey);
  void ClearSearchLootSession();
  const std::unordered_map<std::string, SearchRecord>& SearchLootByActionKey() const {
    return searchLootByActionKey_;
  }

  // ---- countdown ----
  void InitializeMapCountdown();
  float GetEffectiveMapTimeLimitSeconds() const;
  void HandleMapCountdownUpdate();
  void RefreshMapCountdownText();
  void HandleMapTimeExpired();
  void EnsureCountdownUI();
  void SetMapCountdownVisible(bool visible);
  void ResetMapCountdownState();
  bool IsMapTimeExpired() const { return mapTimeExpired_; }
  bool HasActiveTimeLimit() const { return hasActiveTimeLimit_; }
  float RemainingTimeSeconds() const { return remainingTimeSeconds_; }

 private:
  const MapProfile* FindProfile(const std::string& mapId) const;
  void ApplyMapBackground(const MapProfile* profile);
  void ApplyBackgroundLayout();
  void BuildAndStart();
  void ClearRuntimeViews();
  void ClearRuntimeState();
  void BuildDataGraph();
  void TryAddNeighbor(const std::string& fromNodeId, const std::string& toNodeId);
  void SelectRuntimeSpecialNodes();
  std::vector<std::string> CollectStartNodeCandidates() const;
  std::vector<std::string> CollectEvacNodeCandidates() const;
  void AppendValidUniqueNodeIds(std::vector<std::string>& result,
                                const std::vector<std::string>& source) const;
  static std::string PickRandomValidNodeId(const std::vector<std::string>& candidates);
  void BuildMapViews();
  void RebuildMapLocalBounds();
  void SelectStartNode();
  void AppendKnownEnemyActions(const std::string& nodeId, MapNodeActionList& actions) const;
  void HandleActionClicked(std::string nodeId, const MapNodeActionConfig& action);

  void SubscribeCollectionBuffChanges();
  void UnsubscribeCollectionBuffChanges();

  eng::Routine MoveAlongPath(std::vector<std::string> path);
  eng::Routine MoveTeamTokenTo(eng::Vector3 target);
  bool ArriveAt(const std::string& fromNodeId, const std::string& toNodeId);
  void EndWalk();
  bool TryHandlePassiveEvent(const std::string& nodeId);
  void HandleMapDragInput();
  static eng::Vector3 ScreenToWorldPoint(const eng::Camera* camera, eng::Vector2 screenPoint);
  void Trace(const std::string& text) const;

  EnemyDatabase* ResolveEnemyDatabase();
  std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> BuildEncounterEnemies(
      const std::vector<std::shared_ptr<CharacterStatTemplateSO>>& squad) const;
  std::string BuildEncounterId();

  // run graph
  std::vector<std::string> nodeOrder_;
  std::unordered_map<std::string, const MapNodeData*> nodeById_;
  std::unordered_map<std::string, std::vector<std::string>> adjacency_;
  std::unordered_map<std::string, eng::Ref<MapNodeViewBase>> viewById_;
  std::unordered_set<std::string> visitedNodeIds_;
  std::unordered_set<std::string> traversedEdgeKeys_;
  std::unordered_set<std::string> clearedNodeIds_;
  std::unordered_set<std::string> discoveredHiddenNodeIds_;
  std::unordered_set<std::string> revealedNodeIds_;
  std::unordered_set<std::string> visibleNodeIds_;
  std::unordered_set<std::string> revealedEdgeKeys_;
  std::unordered_set<std::string> visibleEdgeKeys_;
  std::vector<std::unique_ptr<LineRuntime>> lineRuntimes_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<MapNodeEncounterRuntime>>>
      encountersByNodeId_;
  std::unordered_map<std::string, std::shared_ptr<MapNodeEncounterRuntime>> encounterById_;
  std::string currentNodeId_;
  std::string currentMapId_;
  bool isMoving_ = false;
  eng::RoutineHandle moveCoroutine_;
  std::string pendingMoveTargetNodeId_;
  int32_t encounterSequence_ = 0;
  IMapPassiveEventResolver* passiveEventResolver_ = nullptr;
  std::shared_ptr<const MapDefinitionSO> activeMapDefinition_;
  std::shared_ptr<const MapActionRuleSO> activeActionRule_;
  bool nodeInputBlocked_ = false;
  bool isResolvingMapResult_ = false;
  bool skipNextOnEnableAutoOpen_ = false;
  bool isBuilt_ = false;
  std::string selectedStartNodeId_;
  std::string selectedEvacNodeId_;

  // dragging: the world press as the engine told it this frame, and the drag it makes
  eng::WorldPointer worldPointer_{};
  bool worldHeld_ = false;
  bool worldPressedThisFrame_ = false;
  bool worldReleasedThisFrame_ = false;
  bool isDraggingMap_ = false;
  bool pointerPressTracked_ = false;
  eng::Vector3 mapDragLastWorldPoint_{};
  eng::Bounds mapLocalBounds_{};
  bool hasMapLocalBounds_ = false;

  std::unordered_map<std::string, SearchRecord> searchLootByActionKey_;

  // countdown and ambush timers
  float remainingTimeSeconds_ = 0.f;
  bool hasActiveTimeLimit_ = false;
  bool mapTimeExpired_ = false;
  float enemyAmbushStayTimer_ = 0.f;
};

}  // namespace game
