/*
 * Runs a visit to a map: opens it by id, builds its board, walks the team token from node to node
 * and reacts to what happens on the way. OpenMap fills run_, which holds the graph, position,
 * encounters, loot records and countdown, and board_, which draws the nodes and handles dragging.
 * A tapped node becomes a path that MoveAlongPath walks, and ArriveAt updates the fog, raises
 * events and rolls for an ambush at each stop. Update drives the countdown, the ambush check for a
 * standing team and the drag. Three flags gate all this: isBuilt_, nodeInputBlocked_ and
 * isResolvingMapResult_, the last one set while a run is ending.
 */
#include "game/Flow/MapController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldTapSystem.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapSearchLootPanelContext.h"
#include "game/UI/Maps/MapCountdownPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

std::string JoinPath(const std::vector<std::string>& path) { return eng::Text::Join(path, "->"); }

}  // namespace

// ---------------------------------------------------------------- settings and lifecycle

void MapController::ApplyConfig(const MapConfigSO& config) {
  // A map that is already open keeps the definition and rule it was given in OpenMap; new profiles
  // and fallbacks count from the next open. Speed, stop duration and framing are read while the
  // map runs, so they change at once.
  mapProfiles.clear();
  for (const auto& entry : config.mapProfiles) {
    MapProfile profile;
    profile.mapId = entry.mapId;
    profile.mapDefinition = entry.mapDefinition.get();
    profile.actionRule = entry.actionRule.get();
    profile.backgroundTint = entry.backgroundTint;
    mapProfiles.push_back(std::move(profile));
  }
  defaultMapId = config.defaultMapId;
  fallbackMapDefinition = config.fallbackMapDefinition.get();
  fallbackActionRule = config.fallbackActionRule.get();
  fogRevealRadius = config.fogRevealRadius;
  teamMoveSpeed = config.teamMoveSpeed;
  nodeStopDuration = config.nodeStopDuration;
  testHigh = config.testHigh;
  mapBoundsPadding = config.mapBoundsPadding;
  mapEdgeOutsideViewport = config.mapEdgeOutsideViewport;
}

void MapController::Awake() {
  // Stays null when the behaviour is absent or lacks the interface; TryHandlePassiveEvent then
  // reports that no event happened.
  passiveEventResolver_ = nullptr;
  if (auto* behaviour = passiveEventResolverBehaviour.Get()) {
    passiveEventResolver_ = dynamic_cast<IMapPassiveEventResolver*>(behaviour);
    if (!passiveEventResolver_)
      eng::Log::Warning(
          "[MapController] passiveEventResolverBehaviour does not implement "
          "IMapPassiveEventResolver.");
  }
  if (!mapContentRoot) mapContentRoot = &GetTransform();
  eng::WorldTapSystem::EnsureRunning(GetScene());
}

void MapController::OnEnable() {
  SubscribeCollectionBuffChanges();
  // The skip works for a single enable and is used up here. It lets the object be activated
  // without the default map replacing the one about to be shown.
  if (skipNextOnEnableAutoOpen_) {
    skipNextOnEnableAutoOpen_ = false;
    return;
  }
  if (buildOnEnable) OpenMap(defaultMapId);
}

void MapController::OnDisable() {
  UnsubscribeCollectionBuffChanges();
  // The walk routine dies with the object; without this the walk flag would stay set and every
  // later tap would only be stored as a redirect.
  StopMoveRoutine();
  ResetMapCountdownState();
  ClearSearchLootSession();
  // The result lock ends with the disable, but nodeInputBlocked_ keeps its value. Once this flag
  // is down, SetNodeInputBlocked(false) is accepted again.
  isResolvingMapResult_ = false;
  board_.ResetPointer();
}

// The countdown goes first because running out sets isResolvingMapResult_, which the ambush check
// tests. A run that ends in this frame therefore cannot spring an ambush in the same frame.
void MapController::Update() {
  HandleMapCountdownUpdate();
  HandleEnemyAmbushStayCheck();
  HandleMapDragInput();
}

// Callers test verboseLog first, so that a trace line is built only when it is written.
void MapController::Trace(const std::string& text) const {
  if (verboseLog) eng::Log::Info(text);
}

// Null when no service is assigned; callers read that as no bonus at all.
const CollectionBuffSnapshot* MapController::Bonuses() const {
  const CollectionBuffService* service = collectionBuffs.Get();
  return service ? service->CurrentSnapshot() : nullptr;
}

MapBoardView::Framing MapController::Framing() const { return {testHigh, mapEdgeOutsideViewport}; }

// ---------------------------------------------------------------- profiles and build

// A scan rather than a cached lookup: the list is short, the first profile of an id wins, and
// no cache can go stale when the list is replaced.
const MapController::MapProfile* MapController::FindProfile(const std::string& mapId) const {
  if (mapId.empty()) return nullptr;
  for (const auto& profile : mapProfiles)
    if (profile.mapId == mapId) return &profile;
  return nullptr;
}

bool MapController::TryGetActionRule(const std::string& mapId,
                                     std::shared_ptr<const MapActionRuleSO>& rule) const {
  // The fallback is put in first and replaced only by a profile that has a rule of its own. A
  // blank or unknown id therefore yields the fallback, and false means that rule is null.
  rule = fallbackActionRule;
  if (!eng::Text::IsBlank(mapId))
    if (const MapProfile* profile = FindProfile(mapId); profile && profile->actionRule)
      rule = profile->actionRule;
  return rule != nullptr;
}

bool MapController::OpenMap(const std::string& mapId) {
  // An id without a profile opens the fallback definition under that id: "cave" runs as "cave" and
  // an empty id as "default". A profile that lacks an action rule borrows the fallback rule, but
  // one that lacks a definition does not borrow the fallback definition, and the open is refused.
  const MapProfile* profile = mapId.empty() ? nullptr : FindProfile(mapId);
  // Resolved into locals first: a refused open must leave the current run's rule and id alone.
  std::shared_ptr<const MapDefinitionSO> definition;
  std::shared_ptr<const MapActionRuleSO> rule;
  std::string runMapId;
  if (!profile) {
    definition = fallbackMapDefinition;
    rule = fallbackActionRule;
    runMapId = mapId.empty() ? "default" : mapId;
  } else {
    definition = profile->mapDefinition;
    rule = profile->actionRule ? profile->actionRule : fallbackActionRule;
    runMapId = mapId;
  }
  if (!definition) {
    eng::Log::Warning("[MapController] OpenMap failed: missing map definition for mapId = " +
                      mapId);
    return false;
  }
  // The three locals are moved from here on, so later steps must read the definition and id from
  // run_.
  run_.Begin(std::move(definition), std::move(rule), std::move(runMapId));
  // Without a profile the picture is shown untinted.
  board_.ApplyBackground(backgroundRenderer.Get(), run_.Definition().get(),
                         profile ? profile->backgroundTint : eng::Color::White());
  // The build and the countdown both read the definition stored by Begin, so they must follow it.
  // OnMapChanged is raised whether or not the board could be built; only the return value tells
  // the two apart.
  BuildAndStart();
  InitializeMapCountdown();
  OnMapChanged.Raise(run_.MapId());
  return isBuilt_;
}

void MapController::BuildAndStart() {
  // The walk is stopped before the board and the graph are cleared, because it reads node views
  // and the current node. Clearing run_ keeps the definition set by Begin, which the check below
  // and the rebuild rely on.
  StopMoveRoutine();
  board_.Clear();
  run_.Clear();
  pendingMoveTargetNodeId_.clear();
  // Must be down before SelectStartNode, since ShowNodeActions hides the panel instead of filling
  // it while a result resolves.
  isResolvingMapResult_ = false;
  board_.ForgetBounds();
  // Stays false until the last step, so move requests, drags and collection changes are ignored
  // while the board is half built or when the build is refused.
  isBuilt_ = false;
  if (!run_.Definition() || !nodeViewPrefab) {
    eng::Log::Warning("[MapController] activeMapDefinition or nodeViewPrefab is missing.");
    return;
  }
  run_.BuildGraph();
  run_.SelectSpecialNodes();
  BuildNodeEncounters();
  // The views are made from the finished graph. The click handler captures this controller and
  // sends each tap through HandleNodeClicked, where the input flags are tested.
  board_.Build(
      run_, nodeViewPrefab, nodeRoot ? *nodeRoot : GetTransform(),
      lineRoot ? *lineRoot : GetTransform(),
      [this](const std::string& clicked) { HandleNodeClicked(clicked); }, lineWidth, lineMaterial);
  board_.RebuildBounds(*run_.Definition(), mapBoundsPadding);
  // Needs the views and bounds made above: placing the token and focusing the map both go through
  // the board.
  SelectStartNode();
  // The start node is not reached through ArriveAt, so discovery, fog and visuals are brought up
  // to date here. The visuals are applied at once, without the reveal duration.
  DiscoverAdjacentHiddenNodes(run_.CurrentNodeId());
  UpdateFogOfWar();
  RefreshAllVisuals(true);
  isBuilt_ = true;
}

void MapController::SelectStartNode() {
  if (!run_.PlaceAtStart()) {
    eng::Log::Warning("[MapController] No valid node can be used as start node.");
    return;
  }
  SnapTeamTokenToCurrentNode();
  FocusOnCurrentNode();
  ShowNodeActions(run_.CurrentNodeId());
}

std::string MapController::BuildEdgeKey(std::string_view fromNodeId, std::string_view toNodeId) {
  return MapRun::BuildEdgeKey(fromNodeId, toNodeId);
}

bool MapController::IsDirectNeighbor(const std::string& fromNodeId,
                                     const std::string& toNodeId) const {
  return run_.IsDirectNeighbor(fromNodeId, toNodeId);
}

MapNodeType MapController::GetRuntimeNodeType(const std::string& nodeId) const {
  return run_.GetRuntimeNodeType(nodeId);
}

// ---------------------------------------------------------------- node actions

void MapController::ShowNodeActions(const std::string& nodeId) {
  auto* panel = actionPanel.Get();
  if (!panel) return;
  // An unknown node hides the panel here, while RefreshNodeActionButtons leaves it as it is. Use
  // this one when the shown node changes and the other to update buttons in place.
  if (isResolvingMapResult_ || !run_.HasNode(nodeId)) {
    panel->Hide();
    return;
  }
  // The node id is captured by value, so a later click acts on the node this list was built for,
  // even if the run's current node has changed since.
  panel->Show(BuildRuntimeActionList(nodeId), [this, nodeId](const MapNodeActionConfig& action) {
    HandleActionClicked(nodeId, action);
  });
}

void MapController::ShowCurrentNodeActions() {
  if (!isResolvingMapResult_ && !eng::Text::IsBlank(run_.CurrentNodeId()))
    ShowNodeActions(run_.CurrentNodeId());
}

void MapController::RefreshNodeActionButtons(const std::string& nodeId) {
  auto* panel = actionPanel.Get();
  if (!panel || eng::Text::IsBlank(nodeId)) return;
  if (isResolvingMapResult_) {
    panel->Hide();
    return;
  }
  // Nothing is hidden for an unknown node: a refresh may only update what is already on show.
  if (!run_.HasNode(nodeId)) return;
  panel->Show(BuildRuntimeActionList(nodeId), [this, nodeId](const MapNodeActionConfig& action) {
    HandleActionClicked(nodeId, action);
  });
}

MapNodeActionList MapController::BuildRuntimeActionList(const std::string& nodeId) const {
  return run_.BuildRuntimeActionList(nodeId);
}

// The node id is taken by value because RefreshNodeActionButtons hands the panel a new callback,
// and the old one owns the string that was passed in.
void MapController::HandleActionClicked(std::string nodeId, const MapNodeActionConfig& clicked) {
  if (isResolvingMapResult_) return;
  // The panel rebuilds its buttons (and may drop the clicked record) during the steps below.
  const MapNodeActionConfig action = clicked;
  if (verboseLog)
    Trace("[MapController] Action clicked: " + MapNodeActionTypeName(action.actionType) + " @ " +
          nodeId + " payload=" + action.payload);
  if (action.actionType == MapNodeActionType::Search) {
    HandleSearchAction(nodeId, action);
    RefreshNodeActionButtons(nodeId);
  }
  // Raised for searches too, after the loot panel has been asked to open. Listeners that act on
  // other types must test the action type themselves.
  OnNodeActionClicked.Raise(action.actionType, nodeId);
  OnNodeActionClickedWithPayload.Raise(action.actionType, nodeId, action.payload);
}

void MapController::EnterResultResolutionState() {
  // A second call does nothing, so both the time-out and the mode controller may ask for this
  // state.
  if (isResolvingMapResult_) return;
  // The block cannot be lifted while the result resolves, because SetNodeInputBlocked refuses it.
  // The resolving flag falls with the next BuildAndStart or when the controller is disabled.
  nodeInputBlocked_ = true;
  isResolvingMapResult_ = true;
  StopMoveRoutine();
  run_.ResetStayTimer();
  board_.ResetDrag();
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
}

// ---------------------------------------------------------------- search loot

MapRun::LootInputs MapController::LootInputs() const {
  // Collected anew for each call, so a roll uses the bonuses and panel size of that moment.
  // Without a panel, or when it cannot tell its size, the grid fields keep their defaults.
  MapRun::LootInputs inputs;
  inputs.bonuses = Bonuses();
  inputs.inventory = inventory.Get();
  inputs.baseLuckTierOffset = searchLuckTierOffset;
  inputs.verbose = verboseLog;
  if (auto* panel = searchLootPanel.Get()) {
    int w = 0, h = 0;
    if (panel->TryGetLootGridSize(w, h)) {
      inputs.gridWidth = w;
      inputs.gridHeight = h;
    }
  }
  return inputs;
}

std::string MapController::BuildSearchActionKey(const std::string& nodeId,
                                                const MapNodeActionConfig* action) const {
  return run_.BuildSearchActionKey(nodeId, action);
}

bool MapController::HasSearchActionOpened(const std::string& nodeId,
                                          const MapNodeActionConfig& action) const {
  return run_.HasSearchActionOpened(nodeId, action);
}

void MapController::HandleSearchAction(const std::string& nodeId,
                                       const MapNodeActionConfig& action) {
  if (isResolvingMapResult_) return;
  MapNodeSearchLootPanel* panel = searchLootPanel.Get();
  if (!panel) {
    if (verboseLog)
      eng::Log::Warning("[MapController] Search clicked but searchLootPanel is not assigned.");
    return;
  }
  // The key identifies one search action on one node. Opening the same action again finds its
  // existing record, so the drops are not rolled a second time.
  const std::string key = BuildSearchActionKey(nodeId, &action);
  SearchRecord record = GetOrCreateSearchRecord(key, nodeId);
  if (!record) return;
  // The picked flags are copied into the context below, so they must be current first; otherwise
  // an item already taken would be offered again.
  SyncSearchEntryPickedFlags(record.get());
  MapSearchLootPanelContext context;
  // Entries without item data are left out of the panel but stay in the record.
  for (const auto& entry : record->entries)
    if (entry.itemData)
      context.entries.push_back({entry.entryId, entry.itemData, entry.itemRuntime, entry.picked});
  context.gridData = record->gridData;
  // The reveal plays until it has finished once for this record; later openings show the items
  // straight away.
  context.skipRevealAnimation = record->revealedOnce;
  // The panel may finish its reveal after the controller is gone, so the callback holds a Ref and
  // tests it. It passes the key rather than the record, leaving the lookup to the run.
  eng::Ref<MapController> self(this);
  context.onRevealFinished = [self, key] {
    if (auto* controller = self.Get()) controller->MarkSearchRecordRevealed(key);
  };
  // Held by ownership: the record may already be dropped by a new map when the panel closes.
  context.onPanelClosed = [record] { SyncSearchEntryPickedFlags(record.get()); };
  panel->ShowDrops(context);
}

MapController::SearchRecord MapController::GetOrCreateSearchRecord(const std::string& actionKey,
                                                                   const std::string& nodeId) {
  return run_.GetOrCreateSearchRecord(actionKey, nodeId, LootInputs());
}

std::vector<std::shared_ptr<ItemData>> MapController::RollSearchDrops(
    const std::string& nodeId) const {
  return run_.RollSearchDrops(nodeId, LootInputs());
}

bool MapController::TryExtractEncounterLootEncounterId(const std::string& actionKey,
                                                       std::string& encounterId) {
  return MapRun::TryExtractEncounterLootEncounterId(actionKey, encounterId);
}

void MapController::AppendEncounterCollectionBonusDrops(
    const std::string& actionKey, std::vector<std::shared_ptr<ItemData>>& drops) const {
  run_.AppendEncounterCollectionBonusDrops(actionKey, drops, LootInputs());
}

void MapController::AppendExtraEncounterDropsByType(std::vector<std::shared_ptr<ItemData>>& drops,
                                                    ItemType itemType, int extraDropCount,
                                                    int effectiveLuckTierOffset) const {
  run_.AppendExtraEncounterDropsByType(drops, itemType, extraDropCount, effectiveLuckTierOffset,
                                       inventory.Get());
}

bool MapController::TryRollExtraDropByType(ItemType targetItemType, int effectiveLuckTierOffset,
                                           std::shared_ptr<ItemData>& droppedItem) const {
  return run_.TryRollExtraDropByType(targetItemType, effectiveLuckTierOffset, droppedItem,
                                     inventory.Get());
}

int MapController::GetEffectiveSearchLuckTierOffset() const {
  return MapRun::EffectiveLuckTierOffset(LootInputs());
}

std::shared_ptr<ItemRuntime> MapController::CreateSearchRuntime(
    const std::shared_ptr<ItemData>& data) const {
  return MapRun::CreateSearchRuntime(data, inventory.Get());
}

void MapController::SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record) {
  MapRun::SyncSearchEntryPickedFlags(record);
}

void MapController::MarkSearchRecordRevealed(const std::string& actionKey) {
  run_.MarkSearchRecordRevealed(actionKey);
}

void MapController::ClearSearchLootSession() { run_.ClearSearchLoot(); }

// ---------------------------------------------------------------- countdown

float MapController::GetEffectiveMapTimeLimitSeconds() const {
  const auto& definition = run_.Definition();
  // Zero stands for a map without a time limit, and InitializeMapCountdown hides the panel for it.
  if (!definition || definition->timeLimitSeconds <= 0) return 0.f;
  float limit = static_cast<float>(definition->timeLimitSeconds);
  // The bonus is a fraction: 300 seconds with 0.2 gives 360. With -1 the product is 0, which the
  // last line lifts to 1.
  if (const auto* snapshot = Bonuses()) limit *= 1.f + snapshot->mapExplorationTimePercent;
  // A bonus of -100 % or worse (or a broken sum) must not turn a timed map into an untimed one.
  return limit >= 1.f ? limit : 1.f;
}

void MapController::InitializeMapCountdown() {
  // The limit is fixed when the map opens. HandleCollectionChanged refreshes only fog and visuals,
  // so a bonus gained during the run does not lengthen the countdown.
  run_.StartCountdown(GetEffectiveMapTimeLimitSeconds());
  // An untimed map does not create a panel, but one that already exists is still passed on so that
  // the next lines can hide and reset it.
  if (run_.HasActiveTimeLimit() || countdownPanel) EnsureCountdownUI();
  SetMapCountdownVisible(run_.HasActiveTimeLimit());
  RefreshMapCountdownText();
}

void MapController::HandleMapCountdownUpdate() {
  // Time stands still while a result resolves, and an expired countdown is not ticked again.
  if (isResolvingMapResult_ || !run_.HasActiveTimeLimit() || run_.IsTimeExpired()) return;
  const bool runOut = run_.TickCountdown(eng::Time::DeltaTime());
  RefreshMapCountdownText();
  if (runOut) HandleMapTimeExpired();
}

void MapController::RefreshMapCountdownText() {
  auto* panel = countdownPanel.Get();
  if (!panel) return;
  // Rounded up so that 0 appears only when the time is really gone: 0.3 seconds left shows 1. The
  // danger colour follows the rounded number, so 60.4 shows 61 in the normal colour and 60.0 shows
  // 60 in the danger colour.
  const int seconds = static_cast<int>(std::ceil(std::max(0.f, run_.RemainingTimeSeconds())));
  panel->SetCountdown(countdownPrefix, seconds, countdownNormalColor, countdownDangerColor,
                      seconds <= 60);
}

void MapController::HandleMapTimeExpired() {
  if (run_.IsTimeExpired()) return;
  // Marked as expired before anything else runs, so a call that comes back here during the steps
  // below ends at the guard above.
  run_.ExpireCountdown();
  isResolvingMapResult_ = true;
  RefreshMapCountdownText();
  StopMoveRoutine();
  nodeInputBlocked_ = true;
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
  // Told last, when the walk has stopped and the panels are closed. If it asks for
  // EnterResultResolutionState in turn, that call returns at once because the flag is already set.
  if (auto* modes = modeController.Get()) modes->HandleMapTimeExpired();
}

void MapController::EnsureCountdownUI() { board_.EnsureCountdownPanel(countdownPanel); }

void MapController::SetMapCountdownVisible(bool visible) {
  if (auto* panel = countdownPanel.Get()) panel->SetVisible(visible);
}

void MapController::ResetMapCountdownState() {
  run_.ResetCountdown();
  SetMapCountdownVisible(false);
}

// ---------------------------------------------------------------- fog and node states

void MapController::SubscribeCollectionBuffChanges() {
  if (auto* service = collectionBuffs.Get()) {
    // Removing first keeps a single subscription even if this runs twice without an unsubscribe in
    // between.
    service->OnCollectionChanged.Remove(this, &MapController::HandleCollectionChanged);
    service->OnCollectionChanged.Add(this, &MapController::HandleCollectionChanged);
  }
}

void MapController::UnsubscribeCollectionBuffChanges() {
  if (auto* service = collectionBuffs.Get())
    service->OnCollectionChanged.Remove(this, &MapController::HandleCollectionChanged);
}

void MapController::HandleCollectionChanged() {
  // Before a build there is nothing to refresh, and the build reads the current bonuses itself.
  if (!isBuilt_) return;
  UpdateFogOfWar();
  RefreshAllVisuals(true);
}

void MapController::DiscoverAdjacentHiddenNodes(const std::string& centerNodeId) {
  run_.DiscoverAdjacentHiddenNodes(centerNodeId);
}

int32_t MapController::GetEffectiveFogRevealRadius() const {
  // Clamped before and after the bonus. A configured -2 with a bonus of 1 gives 1, because the
  // negative setting counts as 0 first; a configured 1 with a bonus of -3 gives 0.
  int32_t r = std::max(0, fogRevealRadius);
  if (const auto* snapshot = Bonuses()) r += snapshot->mapNodeRevealRadiusBonus;
  return std::max(0, r);
}

void MapController::UpdateFogOfWar() { run_.UpdateFogOfWar(GetEffectiveFogRevealRadius()); }

MapNodeVisualState MapController::CalculateNodeVisualState(const std::string& nodeId) const {
  return run_.CalculateNodeVisualState(nodeId);
}

void MapController::RefreshAllVisuals(bool instant) {
  board_.RefreshAllVisuals(run_, {lineLockedColor, lineVisitedColor, lineUnrevealedFogColor},
                           fogRevealDuration, instant);
}

// ---------------------------------------------------------------- movement

void MapController::HandleNodeClicked(const std::string& nodeId) {
  // TryMoveToNode tests both flags again; checking them here gives an ignored tap its own trace
  // line with the reason.
  if (isResolvingMapResult_) {
    if (verboseLog)
      Trace("[MapController] Node click ignored because map result is resolving: " + nodeId);
    return;
  }
  if (nodeInputBlocked_) {
    if (verboseLog) Trace("[MapController] Node click ignored because input is blocked: " + nodeId);
    return;
  }
  if (verboseLog)
    Trace("[MapController] Node clicked: " + nodeId + ", current=" + run_.CurrentNodeId() +
          ", moving=" + eng::Text::ToText(isMoving_) + ", pending=" + pendingMoveTargetNodeId_);
  TryMoveToNode(nodeId);
}

// True means the request was accepted, not that a walk began: it may have started one, stored a
// redirect or only shown the current node's actions.
bool MapController::TryMoveToNode(const std::string& targetNodeId) {
  if (!isBuilt_ || isResolvingMapResult_ || nodeInputBlocked_ || targetNodeId.empty()) {
    if (verboseLog)
      Trace("[MapController] Move request ignored. built=" + eng::Text::ToText(isBuilt_) +
            ", resolving=" + eng::Text::ToText(isResolvingMapResult_) +
            ", inputBlocked=" + eng::Text::ToText(nodeInputBlocked_) + ", target=" + targetNodeId);
    return false;
  }
  if (!run_.HasNode(targetNodeId)) {
    if (verboseLog) Trace("[MapController] Move request ignored, unknown node: " + targetNodeId);
    return false;
  }
  if (!CanMoveTo(targetNodeId)) {
    if (verboseLog) Trace("[MapController] Move blocked: " + targetNodeId);
    return false;
  }
  // A reference into run_, so it changes with each arrival. It is not read after the walk has
  // started.
  const std::string& current = run_.CurrentNodeId();
  if (isMoving_) {
    // Only the latest tap is kept. MoveAlongPath picks it up at the next node, so the token does
    // not turn round between two nodes.
    pendingMoveTargetNodeId_ = targetNodeId;
    if (verboseLog)
      Trace("[MapController] Redirect requested while moving. current=" + current +
            ", pending=" + targetNodeId);
    return true;
  }
  std::vector<std::string> path = BuildMovementPath(current, targetNodeId);
  if (path.size() > 1) {
    // Set to the walk's own target, so that MoveAlongPath sees it equal to the end of the path and
    // does not take it for a redirect.
    pendingMoveTargetNodeId_ = targetNodeId;
    if (verboseLog)
      Trace("[MapController] Move started. from=" + current + ", target=" + targetNodeId +
            ", path=" + JoinPath(path));
    // Raised before the start because the routine may run at once; a request made during that call
    // is then stored as a redirect instead of starting a second walk.
    isMoving_ = true;
    eng::RoutineHandle handle = StartRoutine(MoveAlongPath(std::move(path)));
    // A walk that ended inside the start call has already cleared its state.
    if (isMoving_) moveCoroutine_ = handle;
    return true;
  }
  if (verboseLog)
    Trace("[MapController] Move request resolved locally. current=" + current +
          ", target=" + targetNodeId);
  // Fewer than two nodes in the path leaves nothing to walk, for example when the current node
  // itself is tapped, so its actions are shown again.
  ShowNodeActions(run_.CurrentNodeId());
  return true;
}

bool MapController::CanMoveTo(const std::string& targetNodeId) const {
  return run_.CanMoveTo(targetNodeId);
}

std::vector<std::string> MapController::FindPath(const std::string& startNodeId,
                                                 const std::string& targetNodeId,
                                                 bool onlyVisitedMiddleNodes) const {
  return run_.FindPath(startNodeId, targetNodeId, onlyVisitedMiddleNodes);
}

std::vector<std::string> MapController::BuildMovementPath(const std::string& startNodeId,
                                                          const std::string& targetNodeId) const {
  return FindPath(startNodeId, targetNodeId, false);
}

float MapController::GetEffectiveTeamMoveSpeed() const {
  const auto* snapshot = Bonuses();
  const float bonus = snapshot ? snapshot->mapMoveSpeedPercent : 0.f;
  // A speed of 4 with a bonus of 0.25 gives 5, and a bonus below -1 gives 0 instead of a walk
  // backwards. The walk reads this each frame, so a changed bonus acts in mid-step.
  return std::max(0.f, std::max(0.f, teamMoveSpeed) * (1.f + bonus));
}

// For use inside the walk routine, which returns by itself afterwards, so the handle is only
// dropped. Code outside the routine must call StopMoveRoutine, which also cancels it.
void MapController::EndWalk() {
  isMoving_ = false;
  moveCoroutine_.Reset();
  pendingMoveTargetNodeId_.clear();
}

// Takes the path by value because the routine outlives the call that started it. Index 0 is the
// node the team stands on, so walking begins at index 1.
eng::Routine MapController::MoveAlongPath(std::vector<std::string> path) {
  isMoving_ = true;
  if (auto* panel = actionPanel.Get()) panel->SetButtonsVisible(false);
  size_t index = 1;
  while (true) {
    while (index < path.size()) {
      // Tested before each step. On a walk A, B, C with a tap on D while the token heads for B,
      // the token first arrives at B; then the path is rebuilt from B to D and replaces the rest.
      if (!pendingMoveTargetNodeId_.empty() && pendingMoveTargetNodeId_ != path.back()) {
        std::vector<std::string> redirected =
            BuildMovementPath(run_.CurrentNodeId(), pendingMoveTargetNodeId_);
        if (redirected.size() > 1) {
          if (verboseLog)
            Trace("[MapController] Redirect applied. from=" + run_.CurrentNodeId() +
                  ", target=" + pendingMoveTargetNodeId_ + ", path=" + JoinPath(redirected));
          path = std::move(redirected);
          index = 1;
        } else {
          // Without a usable new path the old one goes on. The pending target is kept and tried
          // again before the next step and at the end of the path.
          if (verboseLog)
            Trace("[MapController] Redirect skipped. from=" + run_.CurrentNodeId() +
                  ", target=" + pendingMoveTargetNodeId_ + ", redirectedPath=" +
                  (redirected.empty() ? std::string("null") : std::to_string(redirected.size())));
        }
      }
      const std::string from = path[index - 1];
      const std::string to = path[index];
      MapNodeViewBase* view = GetNodeView(to);
      // A node without a view gives no position to walk to, so it is passed over without an
      // arrival or its events.
      if (!view) {
        ++index;
        continue;
      }
      co_await MoveTeamTokenTo(view->GetTransform().Position());
      // On false the walk state has already been cleared, and the action panel belongs to whoever
      // interrupted the walk. Continuing to the end of this routine would show the buttons over
      // that.
      if (!ArriveAt(from, to)) co_return;
      if (nodeStopDuration > 0) co_await eng::WaitForSeconds{nodeStopDuration};
      ++index;
    }
    // Catches a tap made during the last step or the stop after it, when the inner loop has no
    // further step at which to notice it.
    if (!pendingMoveTargetNodeId_.empty() && pendingMoveTargetNodeId_ != run_.CurrentNodeId()) {
      std::vector<std::string> next =
          BuildMovementPath(run_.CurrentNodeId(), pendingMoveTargetNodeId_);
      if (next.size() >= 2) {
        if (verboseLog)
          Trace("[MapController] Continue with pending target. from=" + run_.CurrentNodeId() +
                ", target=" + pendingMoveTargetNodeId_ + ", path=" + JoinPath(next));
        path = std::move(next);
        index = 1;
        continue;
      }
      if (verboseLog)
        Trace("[MapController] Pending target dropped at path end. current=" +
              run_.CurrentNodeId() + ", target=" + pendingMoveTargetNodeId_);
    }
    break;
  }
  // The walk is ended before the actions come back, so a move requested from then on starts a new
  // walk instead of being stored for one that is over.
  EndWalk();
  ShowNodeActions(run_.CurrentNodeId());
}

// The arrival sequence; false when the walk must end here.
bool MapController::ArriveAt(const std::string& fromNodeId, const std::string& toNodeId) {
  // MoveTeamTokenTo also returns early when a result starts to resolve, so the token may not have
  // reached the node. This must not count as an arrival.
  if (isResolvingMapResult_) {
    EndWalk();
    return false;
  }
  // The position, fog and visuals are updated before OnNodeEntered, so its handlers find the run
  // already at the new node.
  run_.Arrive(fromNodeId, toNodeId);
  UpdateFogOfWar();
  RefreshAllVisuals(false);
  OnNodeEntered.Raise(toNodeId);
  run_.ResetStayTimer();
  // The ambush is rolled before the passive event. When it springs, the walk ends and this arrival
  // resolves no passive event.
  if (TryTriggerEnemyAmbush(toNodeId, enemyAmbushOnEnterChance)) {
    if (verboseLog) Trace("[MapController] Movement interrupted by enemy ambush @ " + toNodeId);
    EndWalk();
    return false;
  }
  // The order of the two tests matters: the event is resolved and raised even when
  // stopMovementWhenPassiveEventTriggered is off, which only lets the walk go on.
  if (TryHandlePassiveEvent(toNodeId) && stopMovementWhenPassiveEventTriggered) {
    if (verboseLog) Trace("[MapController] Movement interrupted by passive event @ " + toNodeId);
    EndWalk();
    ShowNodeActions(toNodeId);
    return false;
  }
  // A handler of the events above may have ended the run or stopped the walk.
  return isMoving_ && !isResolvingMapResult_;
}

eng::Routine MapController::MoveTeamTokenTo(eng::Vector3 target) {
  // Without a token the step ends at once, so the walk still visits its nodes and raises their
  // events, paced only by the stop duration.
  if (!teamToken || isResolvingMapResult_) co_return;
  while (true) {
    // Fetched again each frame, because the token may be destroyed or the run may end while the
    // routine waits.
    eng::Transform* token = teamToken.Get();
    if (!token || isResolvingMapResult_) co_return;
    // The target is a world position read once per step. The map must therefore stay still during
    // a walk, which is why HandleMapDragInput gives the board no camera or root while isMoving_ is
    // set.
    const eng::Vector3 position = token->Position();
    const eng::Vector3 delta = target - position;
    const float sqr = eng::Vector3::Dot(delta, delta);
    // Compares squared lengths: 0.0001 is a distance of 0.01. Within it the token is put exactly
    // on the target, and the division further down never meets a zero distance.
    if (sqr <= 0.0001f) {
      token->SetPosition(target);
      co_return;
    }
    const float step = GetEffectiveTeamMoveSpeed() * eng::Time::DeltaTime();
    const float distance = std::sqrt(sqr);
    // A step that would pass the target lands on it. At speed 5 and a frame of 0.02 seconds the
    // step is 0.1, so a token 0.05 away is placed on the target and the next pass ends the loop.
    token->SetPosition(step >= distance ? target : position + delta * (step / distance));
    co_await eng::NextFrame{};
  }
}

bool MapController::TryHandlePassiveEvent(const std::string& nodeId) {
  if (isResolvingMapResult_ || !passiveEventResolver_) return false;
  // The resolver decides whether something happens at this node; the event is raised only after it
  // says yes.
  if (!passiveEventResolver_->TryResolvePassiveEvent(run_.MapId(), nodeId)) return false;
  OnPassiveEventTriggered.Raise(run_.MapId(), nodeId);
  return true;
}

void MapController::StopMoveRoutine() {
  // Cleared even when there is no handle to stop. During a walk's own start call moveCoroutine_ is
  // not yet set, and this flag is then what makes ArriveAt return false and end the walk.
  isMoving_ = false;
  if (moveCoroutine_) StopRoutine(moveCoroutine_);
  moveCoroutine_.Reset();
  pendingMoveTargetNodeId_.clear();
}

bool MapController::IsShown() const { return GetGameObject().ActiveInHierarchy(); }

void MapController::SetNodeInputBlocked(bool blocked) {
  // Blocking is accepted at any time, but unblocking is refused while a result resolves, so a late
  // release from a battle or panel cannot reopen the map.
  if (!blocked && isResolvingMapResult_) return;
  nodeInputBlocked_ = blocked;
}

// ---------------------------------------------------------------- dragging, clamp and focus

eng::Camera* MapController::ResolveMapCamera() const {
  if (auto* camera = mapCamera.Get()) return camera;
  return eng::Camera::Main();
}

eng::Transform* MapController::ResolveMapContentRoot() const {
  if (auto* root = mapContentRoot.Get()) return root;
  return &GetTransform();
}

void MapController::OnWorldPress(const eng::WorldPointer& pointer) { board_.OnWorldPress(pointer); }

void MapController::OnWorldMove(const eng::WorldPointer& pointer) { board_.OnWorldMove(pointer); }

void MapController::OnWorldRelease(const eng::WorldPointer& pointer) {
  board_.OnWorldRelease(pointer);
}

// Runs after the countdown and the ambush check of the frame, so a run that ends or an ambush
// that springs this frame stops the drag before it moves the map.
void MapController::HandleMapDragInput() {
  UIManager* ui = uiManager.Get();
  // Without a UI manager nothing counts as blocked by the UI; the other conditions still apply.
  const bool allowed = allowMapDrag && !isResolvingMapResult_ && !nodeInputBlocked_ && isBuilt_ &&
                       !(ui && ui->IsWorldInputBlocked());
  board_.verbose = verboseLog;
  // The camera is looked up only for a step that can drag.
  if (!allowed || isMoving_)
    board_.StepDrag(allowed, isMoving_, nullptr, nullptr, {});
  else
    board_.StepDrag(true, false, ResolveMapCamera(), ResolveMapContentRoot(), Framing());
}

eng::Vector3 MapController::ClampContentPosition(const eng::Camera* camera,
                                                 eng::Vector3 desired) const {
  return board_.ClampContentPosition(camera, desired, Framing());
}

void MapController::FocusMapOnWorldPosition(eng::Vector3 p) {
  board_.FocusOnWorldPosition(ResolveMapCamera(), ResolveMapContentRoot(), p, Framing());
}

void MapController::FocusOnCurrentNode() {
  // Does nothing before a start node is placed or when the current node has no view.
  if (run_.CurrentNodeId().empty()) return;
  if (auto* view = GetNodeView(run_.CurrentNodeId()))
    FocusMapOnWorldPosition(view->GetTransform().Position());
}

void MapController::SnapTeamTokenToCurrentNode() {
  board_.SnapToken(teamToken.Get(), run_.CurrentNodeId());
}

// ---------------------------------------------------------------- encounters

void MapController::BuildNodeEncounters() { run_.BuildEncounters(enemyDatabase.Get(), verboseLog); }

bool MapController::TryGetEncounter(const std::string& encounterId,
                                    std::shared_ptr<MapNodeEncounterRuntime>& encounter) const {
  return run_.TryGetEncounter(encounterId, encounter);
}

const std::vector<std::shared_ptr<MapNodeEncounterRuntime>>& MapController::GetNodeEncounters(
    const std::string& nodeId) const {
  return run_.GetNodeEncounters(nodeId);
}

void MapController::MarkEncounterCleared(const std::string& encounterId) {
  run_.MarkEncounterCleared(encounterId);
}

bool MapController::HasUnclearedEncounter(const std::string& nodeId) const {
  return run_.HasUnclearedEncounter(nodeId);
}

bool MapController::TryGetRandomUnclearedEncounter(
    const std::string& nodeId, std::shared_ptr<MapNodeEncounterRuntime>& encounter) const {
  return run_.TryGetRandomUnclearedEncounter(nodeId, encounter);
}

// True means that an ambush was triggered, and ArriveAt ends the walk on it. No roll is made while
// input is blocked, so a second ambush cannot spring while the first is being handled.
bool MapController::TryTriggerEnemyAmbush(const std::string& nodeId, float chance) {
  if (isResolvingMapResult_ || nodeInputBlocked_ || run_.IsTimeExpired()) return false;
  const std::string encounterId = run_.RollAmbush(nodeId, chance);
  if (encounterId.empty()) return false;
  TriggerEnemyAmbush(encounterId);
  return true;
}

void MapController::TriggerEnemyAmbush(const std::string& encounterId) {
  if (isResolvingMapResult_ || eng::Text::IsBlank(encounterId)) return;
  // Panels are closed and taps blocked before the event is raised, because a handler may start the
  // encounter at once. From then on the handler has to give input back through
  // SetNodeInputBlocked.
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
  nodeInputBlocked_ = true;
  run_.ResetStayTimer();
  if (OnEnemyAmbushTriggered.HasSubscribers()) {
    OnEnemyAmbushTriggered.Raise(encounterId);
  } else {
    // With no subscriber nobody would lift the block, so the map is handed back here and the
    // actions hidden above are shown again.
    SetNodeInputBlocked(false);
    ShowCurrentNodeActions();
  }
}

void MapController::HandleEnemyAmbushStayCheck() {
  const std::string& current = run_.CurrentNodeId();
  // The timer advances only while the team stands on a node with an uncleared encounter and input
  // is open. An interval of 0 or less switches the check off.
  if (isBuilt_ && !isResolvingMapResult_ && !isMoving_ && !nodeInputBlocked_ &&
      !run_.IsTimeExpired() && !current.empty() && enemyAmbushStayCheckInterval > 0 &&
      HasUnclearedEncounter(current)) {
    if (run_.AdvanceStayTimer(eng::Time::DeltaTime(), enemyAmbushStayCheckInterval))
      TryTriggerEnemyAmbush(current, enemyAmbushStayChance);
    return;
  }
  // Any interruption starts the wait over: with an interval of 5 seconds, setting off after 4
  // loses those 4, and the next stop counts from 0.
  run_.ResetStayTimer();
}

}  // namespace game
