#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
#include "game/Maps/MapRun.h"
#include "game/Maps/MapSearchLootRecordRuntime.h"
#include "game/UI/Maps/MapBoardLine.h"
#include "game/UI/Maps/MapBoardView.h"
#include "game/UI/Maps/MapFlow.h"

namespace eng {
class Camera;
class LineRenderer;
class Material;
class SpriteRenderer;
class Transform;
}  // namespace eng

namespace game {

class BattleModeController;
class CollectionBuffService;
struct CollectionBuffSnapshot;
class EnemyDatabase;
class InventoryManager;
class MapConfigSO;
class MapCountdownPanel;
class MapNodeSearchLootPanel;
class UIManager;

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
// The run itself is a MapRun and what the player sees of it a MapBoardView; the controller
// drives both and answers for them.
class MapController : public eng::Component, public eng::WorldPointerHandler, public MapFlow {
 public:
  using MapProfile = game::MapProfile;
  using NodeViewFactory = std::function<MapNodeViewBase*(eng::Transform& parent)>;

  // One drawn line between two nodes; its colour fades are hosted by the controller.
  using LineRuntime = MapBoardLine;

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
  // Handed over by the root.
  eng::Ref<EnemyDatabase> enemyDatabase;
  eng::Ref<CollectionBuffService> collectionBuffs;
  eng::Ref<InventoryManager> inventory;
  eng::Ref<UIManager> uiManager;
  // Told when the countdown runs out.
  eng::Ref<BattleModeController> modeController;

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
                        std::shared_ptr<const MapActionRuleSO>& rule) const override;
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

  const std::string& CurrentNodeId() const { return run_.CurrentNodeId(); }
  const std::string& CurrentMapId() const { return run_.MapId(); }
  bool IsBuilt() const { return isBuilt_; }
  bool IsMoving() const { return isMoving_; }
  bool IsNodeInputBlocked() const { return nodeInputBlocked_; }
  bool IsResolvingMapResult() const override { return isResolvingMapResult_; }
  bool IsShown() const override;
  const std::string& SelectedStartNodeId() const { return run_.SelectedStartNodeId(); }
  const std::string& SelectedEvacNodeId() const { return run_.SelectedEvacNodeId(); }
  const std::shared_ptr<const MapDefinitionSO>& ActiveMapDefinition() const {
    return run_.Definition();
  }
  const std::shared_ptr<const MapActionRuleSO>& ActiveActionRule() const { return run_.Rule(); }
  const std::string& PendingMoveTargetNodeId() const { return pendingMoveTargetNodeId_; }

  // Run nodes in first-appearance order, and their lookups.
  const std::vector<std::string>& NodeIds() const { return run_.NodeIds(); }
  const MapNodeData* GetNode(const std::string& nodeId) const { return run_.GetNode(nodeId); }
  const std::vector<std::string>* GetNeighbors(const std::string& nodeId) const {
    return run_.GetNeighbors(nodeId);
  }
  MapNodeViewBase* GetNodeView(const std::string& nodeId) const {
    return board_.GetNodeView(nodeId);
  }
  const std::vector<std::unique_ptr<LineRuntime>>& Lines() const { return board_.Lines(); }
  bool HasMapLocalBounds() const { return board_.HasBounds(); }
  const eng::Bounds& MapLocalBounds() const { return board_.LocalBounds(); }

  // ---- fog and node states ----
  void DiscoverAdjacentHiddenNodes(const std::string& centerNodeId);
  void UpdateFogOfWar();
  int32_t GetEffectiveFogRevealRadius() const;
  MapNodeVisualState CalculateNodeVisualState(const std::string& nodeId) const;
  void RefreshAllVisuals(bool instant);
  void HandleCollectionChanged();
  bool IsNodeRevealed(const std::string& id) const { return run_.IsNodeRevealed(id); }
  bool IsNodeVisible(const std::string& id) const { return run_.IsNodeVisible(id); }
  bool IsHiddenNodeDiscovered(const std::string& id) const {
    return run_.IsHiddenNodeDiscovered(id);
  }
  bool IsEdgeRevealed(const std::string& key) const { return run_.IsEdgeRevealed(key); }
  bool IsEdgeTraversed(const std::string& key) const { return run_.IsEdgeTraversed(key); }
  bool IsNodeVisited(const std::string& id) const { return run_.IsNodeVisited(id); }
  bool IsNodeCleared(const std::string& id) const { return run_.IsNodeCleared(id); }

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
  void SetNodeInputBlocked(bool blocked) override;
  bool IsDraggingMap() const { return board_.IsDragging(); }
  eng::Vector3 ClampContentPosition(const eng::Camera* camera, eng::Vector3 desired) const;
  void FocusOnCurrentNode();
  void FocusMapOnWorldPosition(eng::Vector3 worldPosition);
  void SnapTeamTokenToCurrentNode();
  eng::Camera* ResolveMapCamera() const;
  eng::Transform* ResolveMapContentRoot() const;

  // ---- encounters and ambush ----
  void BuildNodeEncounters();
  bool TryGetEncounter(const std::string& encounterId,
                       std::shared_ptr<MapNodeEncounterRuntime>& encounter) const override;
  const std::vector<std::shared_ptr<MapNodeEncounterRuntime>>& GetNodeEncounters(
      const std::string& nodeId) const;
  size_t EncounterCount() const { return run_.EncounterCount(); }
  void MarkEncounterCleared(const std::string& encounterId);
  bool HasUnclearedEncounter(const std::string& nodeId) const;
  bool TryGetRandomUnclearedEncounter(const std::string& nodeId,
                                      std::shared_ptr<MapNodeEncounterRuntime>& encounter) const;
  bool TryTriggerEnemyAmbush(const std::string& nodeId, float chance);
  void TriggerEnemyAmbush(const std::string& encounterId);
  void HandleEnemyAmbushStayCheck();
  float EnemyAmbushStayTimer() const { return run_.StayTimer(); }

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
  std::shared_ptr<ItemRuntime> CreateSearchRuntime(const std::shared_ptr<ItemData>& data) const;
  // Marks every entry whose runtime is no longer in the record's grid as picked (and back).
  static void SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record);
  void MarkSearchRecordRevealed(const std::string& actionKey);
  void ClearSearchLootSession();
  const std::unordered_map<std::string, SearchRecord>& SearchLootByActionKey() const {
    return run_.SearchLootByActionKey();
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
  bool IsMapTimeExpired() const { return run_.IsTimeExpired(); }
  bool HasActiveTimeLimit() const { return run_.HasActiveTimeLimit(); }
  float RemainingTimeSeconds() const { return run_.RemainingTimeSeconds(); }

 private:
  const MapProfile* FindProfile(const std::string& mapId) const;
  void BuildAndStart();
  void SelectStartNode();
  void HandleActionClicked(std::string nodeId, const MapNodeActionConfig& action);
  MapRun::LootInputs LootInputs() const;
  const CollectionBuffSnapshot* Bonuses() const;
  MapBoardView::Framing Framing() const;

  void SubscribeCollectionBuffChanges();
  void UnsubscribeCollectionBuffChanges();

  eng::Routine MoveAlongPath(std::vector<std::string> path);
  eng::Routine MoveTeamTokenTo(eng::Vector3 target);
  bool ArriveAt(const std::string& fromNodeId, const std::string& toNodeId);
  void EndWalk();
  bool TryHandlePassiveEvent(const std::string& nodeId);
  void HandleMapDragInput();
  void Trace(const std::string& text) const;

  MapRun run_;
  MapBoardView board_{*this};
  bool isMoving_ = false;
  eng::RoutineHandle moveCoroutine_;
  std::string pendingMoveTargetNodeId_;
  IMapPassiveEventResolver* passiveEventResolver_ = nullptr;
  bool nodeInputBlocked_ = false;
  bool isResolvingMapResult_ = false;
  bool skipNextOnEnableAutoOpen_ = false;
  bool isBuilt_ = false;
};

}  // namespace game
