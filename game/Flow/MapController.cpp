#include "game/Flow/MapController.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldTapSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Common/DrawOrder.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/EquipmentData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/MapSearchLootPanelContext.h"
#include "game/UI/Maps/MapCountdownPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/ScreenWidthAdapter.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

const std::vector<std::shared_ptr<MapNodeEncounterRuntime>> kNoEncounters;

constexpr const char* kSearchLootText = "Search Loot";
constexpr const char* kEncounterLootPrefix = "encounterLoot:";

std::string JoinPath(const std::vector<std::string>& path) { return eng::Text::Join(path, "->"); }

}  // namespace

// ---------------------------------------------------------------- line record

MapController::LineRuntime::LineRuntime(MapController& owner, std::string fromNodeId,
                                        std::string toNodeId, eng::LineRenderer& line)
    : owner_(owner),
      fromNodeId_(std::move(fromNodeId)),
      toNodeId_(std::move(toNodeId)),
      edgeKey_(BuildEdgeKey(fromNodeId_, toNodeId_)),
      line_(line) {}

eng::LineRenderer* MapController::LineRuntime::Line() const { return line_.Get(); }

void MapController::LineRuntime::StopFade() {
  if (colorRoutine_) owner_.StopRoutine(colorRoutine_);
  colorRoutine_.Reset();
}

void MapController::LineRuntime::SetColor(eng::Color targetColor, float duration, bool instant) {
  if (!line_) return;
  StopFade();
  // A fade to the colour the line already has would only repaint it; skip the routine.
  if (duration <= 0 || instant || !owner_.GetGameObject().ActiveInHierarchy() ||
      currentColor_ == targetColor) {
    ApplyColor(targetColor);
    return;
  }
  colorRoutine_ = owner_.StartRoutine(LerpColor(targetColor, duration));
}

void MapController::LineRuntime::ApplyColor(eng::Color color) {
  currentColor_ = color;
  if (auto* line = line_.Get()) {
    line->SetStartColor(color);
    line->SetEndColor(color);
  }
}

eng::Routine MapController::LineRuntime::LerpColor(eng::Color targetColor, float duration) {
  const eng::Color start = currentColor_;
  float elapsed = 0.f;
  while (true) {
    if (elapsed >= duration) {
      ApplyColor(targetColor);
      colorRoutine_.Reset();
      co_return;
    }
    elapsed += eng::Time::DeltaTime();
    const float t = duration > 0 ? eng::Mathf::Clamp01(elapsed / duration) : 1.f;
    ApplyColor(eng::Color::Lerp(start, targetColor, t));
    co_await eng::NextFrame{};
  }
}

// ---------------------------------------------------------------- settings and lifecycle

void MapController::ApplyConfig(const MapConfigSO& config) {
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
  passiveEventResolver_ = nullptr;
  if (auto* behaviour = passiveEventResolverBehaviour.Get()) {
    passiveEventResolver_ = dynamic_cast<IMapPassiveEventResolver*>(behaviour);
    if (!passiveEventResolver_)
      eng::Log::Warning(
          "[MapController] passiveEventResolverBehaviour does not implement "
          "IMapPassiveEventResolver.");
  }
  if (!enemyDatabase) enemyDatabase = EnemyDatabase::Instance();
  if (!mapContentRoot) mapContentRoot = &GetTransform();
  eng::WorldTapSystem::EnsureRunning(GetScene());
}

void MapController::OnEnable() {
  SubscribeCollectionBuffChanges();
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
  isResolvingMapResult_ = false;
  isDraggingMap_ = false;
  pointerPressTracked_ = false;
  worldHeld_ = worldPressedThisFrame_ = worldReleasedThisFrame_ = false;
}

void MapController::Update() {
  HandleMapCountdownUpdate();
  HandleEnemyAmbushStayCheck();
  HandleMapDragInput();
}

void MapController::Trace(const std::string& text) const {
  if (verboseLog) eng::Log::Info(text);
}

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
  rule = fallbackActionRule;
  if (!eng::Text::IsBlank(mapId))
    if (const MapProfile* profile = FindProfile(mapId); profile && profile->actionRule)
      rule = profile->actionRule;
  return rule != nullptr;
}

bool MapController::OpenMap(const std::string& mapId) {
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
  activeMapDefinition_ = std::move(definition);
  activeActionRule_ = std::move(rule);
  currentMapId_ = std::move(runMapId);
  // Without a profile the picture is shown untinted.
  ApplyMapBackground(profile);
  BuildAndStart();
  InitializeMapCountdown();
  OnMapChanged.Raise(currentMapId_);
  return isBuilt_;
}

void MapController::ApplyMapBackground(const MapProfile* profile) {
  auto* renderer = backgroundRenderer.Get();
  if (!renderer) return;
  std::shared_ptr<eng::Sprite> sprite;
  if (activeMapDefinition_ && !activeMapDefinition_->backgroundReferenceSprite.empty()) {
    std::string error;
    sprite = eng::Sprite::Load(activeMapDefinition_->backgroundReferenceSprite, &error);
    if (!sprite)
      eng::Log::Warning("[MapController] background picture not loaded: " +
                        activeMapDefinition_->backgroundReferenceSprite + " (" + error + ")");
  }
  renderer->SetSprite(sprite);
  renderer->SetColor(profile ? profile->backgroundTint : eng::Color::White());
  ApplyBackgroundLayout();
}

void MapController::ApplyBackgroundLayout() {
  auto* renderer = backgroundRenderer.Get();
  if (!renderer) return;
  eng::Transform& t = renderer->GetTransform();
  const eng::Vector2 offset =
      activeMapDefinition_ ? activeMapDefinition_->backgroundOffset : eng::Vector2{};
  t.SetLocalPosition({offset.x, offset.y, t.LocalPosition().z});
  const auto& sprite = renderer->GetSprite();
  const eng::Vector2 canvas =
      activeMapDefinition_ ? activeMapDefinition_->backgroundCanvasSize : eng::Vector2{};
  if (sprite && canvas.x != 0 && canvas.y != 0) {
    const eng::Vector2 size = sprite->BoundsSize();
    if (size.x <= 0 || size.y <= 0)
      t.SetLocalScale({1, 1, 1});
    else
      t.SetLocalScale({std::fabs(canvas.x) / size.x, std::fabs(canvas.y) / size.y, 1});
  } else {
    t.SetLocalScale({1, 1, 1});
  }
}

void MapController::BuildAndStart() {
  StopMoveRoutine();
  ClearRuntimeViews();
  ClearRuntimeState();
  if (!activeMapDefinition_ || !nodeViewPrefab) {
    eng::Log::Warning("[MapController] activeMapDefinition or nodeViewPrefab is missing.");
    return;
  }
  BuildDataGraph();
  SelectRuntimeSpecialNodes();
  BuildNodeEncounters();
  BuildMapViews();
  RebuildMapLocalBounds();
  SelectStartNode();
  DiscoverAdjacentHiddenNodes(currentNodeId_);
  UpdateFogOfWar();
  RefreshAllVisuals(true);
  isBuilt_ = true;
}

void MapController::ClearRuntimeViews() {
  eng::Scene& scene = GetScene();
  for (auto& [id, view] : viewById_)
    if (auto* v = view.Get()) scene.Destroy(v->GetGameObject());
  viewById_.clear();
  for (auto& line : lineRuntimes_) {
    line->StopFade();
    if (auto* renderer = line->Line()) scene.Destroy(renderer->GetGameObject());
  }
  lineRuntimes_.clear();
}

void MapController::ClearRuntimeState() {
  searchLootByActionKey_.clear();
  nodeOrder_.clear();
  nodeById_.clear();
  adjacency_.clear();
  visitedNodeIds_.clear();
  traversedEdgeKeys_.clear();
  clearedNodeIds_.clear();
  discoveredHiddenNodeIds_.clear();
  revealedNodeIds_.clear();
  visibleNodeIds_.clear();
  revealedEdgeKeys_.clear();
  visibleEdgeKeys_.clear();
  encountersByNodeId_.clear();
  encounterById_.clear();
  encounterSequence_ = 0;
  currentNodeId_.clear();
  pendingMoveTargetNodeId_.clear();
  selectedStartNodeId_.clear();
  selectedEvacNodeId_.clear();
  isResolvingMapResult_ = false;
  hasMapLocalBounds_ = false;
  isBuilt_ = false;
}

void MapController::BuildDataGraph() {
  const auto& nodes = activeMapDefinition_->nodes;
  nodeOrder_.reserve(nodes.size());
  nodeById_.reserve(nodes.size());
  adjacency_.reserve(nodes.size());
  for (const auto& node : nodes) {
    if (node.nodeId.empty() || nodeById_.count(node.nodeId)) continue;
    nodeById_.emplace(node.nodeId, &node);
    nodeOrder_.push_back(node.nodeId);
    adjacency_[node.nodeId];
  }
  for (const auto& edge : activeMapDefinition_->edges) {
    TryAddNeighbor(edge.fromNodeId, edge.toNodeId);
    if (edge.bidirectional) TryAddNeighbor(edge.toNodeId, edge.fromNodeId);
  }
}

void MapController::TryAddNeighbor(const std::string& fromNodeId, const std::string& toNodeId) {
  if (fromNodeId.empty() || toNodeId.empty() || !nodeById_.count(toNodeId)) return;
  auto it = adjacency_.find(fromNodeId);
  if (it == adjacency_.end()) return;
  auto& list = it->second;
  if (std::find(list.begin(), list.end(), toNodeId) != list.end()) return;
  list.push_back(toNodeId);
}

void MapController::SelectRuntimeSpecialNodes() {
  selectedStartNodeId_ = PickRandomValidNodeId(CollectStartNodeCandidates());
  selectedEvacNodeId_ = PickRandomValidNodeId(CollectEvacNodeCandidates());
  if (selectedStartNodeId_.empty() && !nodeOrder_.empty()) selectedStartNodeId_ = nodeOrder_[0];
}

std::vector<std::string> MapController::CollectStartNodeCandidates() const {
  std::vector<std::string> result;
  if (!activeMapDefinition_) return result;
  AppendValidUniqueNodeIds(result, activeMapDefinition_->startNodeCandidates);
  if (result.empty()) AppendValidUniqueNodeIds(result, {activeMapDefinition_->startNodeId});
  return result;
}

std::vector<std::string> MapController::CollectEvacNodeCandidates() const {
  std::vector<std::string> result;
  if (!activeMapDefinition_) return result;
  AppendValidUniqueNodeIds(result, activeMapDefinition_->evacNodeCandidates);
  if (result.empty())
    for (const auto& id : nodeOrder_)
      if (nodeById_.at(id)->nodeType == MapNodeType::Evac) result.push_back(id);
  return result;
}

void MapController::AppendValidUniqueNodeIds(std::vector<std::string>& result,
                                             const std::vector<std::string>& source) const {
  for (const auto& id : source) {
    if (eng::Text::IsBlank(id) || !nodeById_.count(id)) continue;
    if (std::find(result.begin(), result.end(), id) != result.end()) continue;
    result.push_back(id);
  }
}

std::string MapController::PickRandomValidNodeId(const std::vector<std::string>& candidates) {
  if (candidates.empty()) return {};
  const int index = eng::Random::Range(0, static_cast<int>(candidates.size()));
  return candidates[static_cast<size_t>(std::clamp(index, 0, int(candidates.size()) - 1))];
}

MapNodeType MapController::GetRuntimeNodeType(const std::string& nodeId) const {
  const MapNodeData* node = GetNode(nodeId);
  if (!node) return MapNodeType::Normal;
  if (node->nodeType == MapNodeType::Hidden) return MapNodeType::Hidden;
  if (!selectedEvacNodeId_.empty() && selectedEvacNodeId_ == nodeId) return MapNodeType::Evac;
  return MapNodeType::Normal;
}

void MapController::BuildMapViews() {
  eng::Transform& nodeParent = nodeRoot ? *nodeRoot : GetTransform();
  eng::Transform& lineParent = lineRoot ? *lineRoot : GetTransform();
  viewById_.reserve(nodeOrder_.size());
  for (const auto& id : nodeOrder_) {
    MapNodeViewBase* view = nodeViewPrefab(nodeParent);
    if (!view) continue;
    view->Setup(*nodeById_.at(id), GetRuntimeNodeType(id),
                [this](const std::string& clicked) { HandleNodeClicked(clicked); });
    viewById_.emplace(id, eng::Ref<MapNodeViewBase>(*view));
  }
  std::unordered_set<std::string> drawn;
  for (const auto& edge : activeMapDefinition_->edges) {
    auto from = nodeById_.find(edge.fromNodeId);
    auto to = nodeById_.find(edge.toNodeId);
    if (from == nodeById_.end() || to == nodeById_.end()) continue;
    if (!drawn.insert(BuildEdgeKey(edge.fromNodeId, edge.toNodeId)).second) continue;
    eng::GameObject& object =
        GetScene().CreateObject("Line_" + edge.fromNodeId + "_" + edge.toNodeId, &lineParent);
    auto& line = object.AddComponent<eng::LineRenderer>();
    line.SetUseWorldSpace(false);
    line.SetStartWidth(lineWidth);
    line.SetEndWidth(lineWidth);
    if (lineMaterial) line.SetSharedMaterial(lineMaterial);
    const eng::Vector2 a = from->second->position;
    const eng::Vector2 b = to->second->position;
    line.SetPositions({{a.x, a.y, 0}, {b.x, b.y, 0}});
    lineRuntimes_.push_back(
        std::make_unique<LineRuntime>(*this, edge.fromNodeId, edge.toNodeId, line));
  }
}

void MapController::RebuildMapLocalBounds() {
  hasMapLocalBounds_ = false;
  const auto& nodes = activeMapDefinition_->nodes;
  if (nodes.empty()) return;
  eng::Vector3 lo{nodes[0].position.x, nodes[0].position.y, 0};
  eng::Vector3 hi = lo;
  for (const auto& node : nodes) {
    lo = eng::Vector3::Min(lo, {node.position.x, node.position.y, 0});
    hi = eng::Vector3::Max(hi, {node.position.x, node.position.y, 0});
  }
  mapLocalBounds_.center = (lo + hi) * 0.5f;
  mapLocalBounds_.size = {hi.x - lo.x + 2 * mapBoundsPadding, hi.y - lo.y + 2 * mapBoundsPadding,
                          0};
  hasMapLocalBounds_ = true;
}

void MapController::SelectStartNode() {
  currentNodeId_ = selectedStartNodeId_;
  if (currentNodeId_.empty() || !nodeById_.count(currentNodeId_))
    currentNodeId_ = nodeOrder_.empty() ? std::string() : nodeOrder_[0];
  if (currentNodeId_.empty()) {
    eng::Log::Warning("[MapController] No valid node can be used as start node.");
    return;
  }
  for (const auto& id : nodeOrder_)
    if (GetRuntimeNodeType(id) == MapNodeType::Hidden && nodeById_.at(id)->startDiscovered)
      discoveredHiddenNodeIds_.insert(id);
  visitedNodeIds_.insert(currentNodeId_);
  SnapTeamTokenToCurrentNode();
  FocusOnCurrentNode();
  ShowNodeActions(currentNodeId_);
}

std::string MapController::BuildEdgeKey(std::string_view fromNodeId, std::string_view toNodeId) {
  std::string key;
  const bool ordered = fromNodeId.compare(toNodeId) <= 0;
  const std::string_view first = ordered ? fromNodeId : toNodeId;
  const std::string_view second = ordered ? toNodeId : fromNodeId;
  key.reserve(first.size() + second.size() + 2);
  key.append(first).append("->").append(second);
  return key;
}

bool MapController::IsDirectNeighbor(const std::string& fromNodeId,
                                     const std::string& toNodeId) const {
  if (fromNodeId.empty() || toNodeId.empty()) return false;
  const auto* list = GetNeighbors(fromNodeId);
  return list && std::find(list->begin(), list->end(), toNodeId) != list->end();
}

const MapNodeData* MapController::GetNode(const std::string& nodeId) const {
  auto it = nodeById_.find(nodeId);
  return it == nodeById_.end() ? nullptr : it->second;
}

const std::vector<std::string>* MapController::GetNeighbors(const std::string& nodeId) const {
  auto it = adjacency_.find(nodeId);
  return it == adjacency_.end() ? nullptr : &it->second;
}

MapNodeViewBase* MapController::GetNodeView(const std::string& nodeId) const {
  auto it = viewById_.find(nodeId);
  return it == viewById_.end() ? nullptr : it->second.Get();
}

// ---------------------------------------------------------------- node actions

void MapController::ShowNodeActions(const std::string& nodeId) {
  auto* panel = actionPanel.Get();
  if (!panel) return;
  if (isResolvingMapResult_ || !nodeById_.count(nodeId)) {
    panel->Hide();
    return;
  }
  panel->Show(BuildRuntimeActionList(nodeId), [this, nodeId](const MapNodeActionConfig& action) {
    HandleActionClicked(nodeId, action);
  });
}

void MapController::ShowCurrentNodeActions() {
  if (!isResolvingMapResult_ && !eng::Text::IsBlank(currentNodeId_))
    ShowNodeActions(currentNodeId_);
}

void MapController::RefreshNodeActionButtons(const std::string& nodeId) {
  auto* panel = actionPanel.Get();
  if (!panel || eng::Text::IsBlank(nodeId)) return;
  if (isResolvingMapResult_) {
    panel->Hide();
    return;
  }
  if (!nodeById_.count(nodeId)) return;
  panel->Show(BuildRuntimeActionList(nodeId), [this, nodeId](const MapNodeActionConfig& action) {
    HandleActionClicked(nodeId, action);
  });
}

MapNodeActionList MapController::BuildRuntimeActionList(const std::string& nodeId) const {
  MapNodeActionList actions;
  const MapNodeData* node = GetNode(nodeId);
  if (!node) return actions;
  if (GetRuntimeNodeType(nodeId) == MapNodeType::Evac)
    actions.push_back(std::make_shared<const MapNodeActionConfig>(
        MapNodeActionConfig::Create(MapNodeActionType::Evacuate, "Evacuate", "", true, false)));
  std::string searchText = "Search";
  if (activeActionRule_ && activeActionRule_->alwaysShowSearchButton &&
      !eng::Text::IsBlank(activeActionRule_->searchButtonText))
    searchText = activeActionRule_->searchButtonText;
  auto search = MapNodeActionConfig::Create(MapNodeActionType::Search, searchText, "", true, false);
  search.openedOnce = HasSearchActionOpened(nodeId, search);
  actions.push_back(std::make_shared<const MapNodeActionConfig>(std::move(search)));
  AppendKnownEnemyActions(nodeId, actions);
  for (const auto& authored : node->actions)
    if (authored) actions.push_back(authored);
  return actions;
}

void MapController::AppendKnownEnemyActions(const std::string& nodeId,
                                            MapNodeActionList& actions) const {
  for (const auto& encounter : GetNodeEncounters(nodeId)) {
    if (!encounter) continue;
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

void MapController::HandleActionClicked(std::string nodeId, const MapNodeActionConfig& clicked) {
  if (isResolvingMapResult_) return;
  // The panel rebuilds its buttons (and may drop the clicked record) during the steps below.
  const MapNodeActionConfig action = clicked;
  Trace("[MapController] Action clicked: " + MapNodeActionTypeName(action.actionType) + " @ " +
        nodeId + " payload=" + action.payload);
  if (action.actionType == MapNodeActionType::Search) {
    HandleSearchAction(nodeId, action);
    RefreshNodeActionButtons(nodeId);
  }
  OnNodeActionClicked.Raise(action.actionType, nodeId);
  OnNodeActionClickedWithPayload.Raise(action.actionType, nodeId, action.payload);
}

void MapController::EnterResultResolutionState() {
  if (isResolvingMapResult_) return;
  nodeInputBlocked_ = true;
  isResolvingMapResult_ = true;
  StopMoveRoutine();
  enemyAmbushStayTimer_ = 0.f;
  isDraggingMap_ = false;
  pointerPressTracked_ = false;
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
}

// ---------------------------------------------------------------- search loot

namespace {

constexpr const char* kEncounterLootPayloadPrefix = "encounterLoot:";
constexpr const char* kEncounterLootKeyMarker = "|encounterLoot|";
constexpr int kDefaultLootGridWidth = 8;
constexpr int kDefaultLootGridHeight = 6;
constexpr int kTypedExtraDropRetries = 32;

const CollectionBuffSnapshot* CurrentCollectionSnapshot() {
  const auto* service = CollectionBuffService::Instance();
  return service ? service->CurrentSnapshot() : nullptr;
}

}  // namespace

std::string MapController::BuildSearchActionKey(const std::string& nodeId,
                                                const MapNodeActionConfig* action) const {
  const std::string map = eng::Text::IsBlank(currentMapId_) ? "map" : currentMapId_;
  const std::string node = eng::Text::IsBlank(nodeId) ? "node" : nodeId;
  const std::string payload = action ? action->payload : std::string();
  const std::string base = map + "|" + node;
  if (eng::Text::IsBlank(payload)) return base + "|search";
  const std::string prefix = kEncounterLootPayloadPrefix;
  if (payload.compare(0, prefix.size(), prefix) == 0)
    return base + kEncounterLootKeyMarker + payload.substr(prefix.size());
  return base + "|search|" + payload;
}

bool MapController::HasSearchActionOpened(const std::string& nodeId,
                                          const MapNodeActionConfig& action) const {
  return searchLootByActionKey_.count(BuildSearchActionKey(nodeId, &action)) > 0;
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
  const std::string key = BuildSearchActionKey(nodeId, &action);
  SearchRecord record = GetOrCreateSearchRecord(key, nodeId);
  if (!record) return;
  SyncSearchEntryPickedFlags(record.get());
  MapSearchLootPanelContext context;
  for (const auto& entry : record->entries)
    if (entry.itemData)
      context.entries.push_back({entry.entryId, entry.itemData, entry.itemRuntime, entry.picked});
  context.gridData = record->gridData;
  context.skipRevealAnimation = record->revealedOnce;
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
  if (eng::Text::IsBlank(actionKey)) return nullptr;
  if (auto it = searchLootByActionKey_.find(actionKey); it != searchLootByActionKey_.end())
    return it->second;
  std::vector<std::shared_ptr<ItemData>> drops = RollSearchDrops(nodeId);
  AppendEncounterCollectionBonusDrops(actionKey, drops);
  int width = kDefaultLootGridWidth;
  int height = kDefaultLootGridHeight;
  if (auto* panel = searchLootPanel.Get()) {
    int w = 0, h = 0;
    if (panel->TryGetLootGridSize(w, h)) {
      width = w;
      height = h;
    }
  }
  auto record = std::make_shared<MapSearchLootRecordRuntime>();
  record->actionKey = actionKey;
  record->gridData = std::make_shared<InventoryGridData>(width, height);
  for (size_t i = 0; i < drops.size(); ++i) {
    if (!drops[i]) continue;
    std::shared_ptr<ItemRuntime> runtime = CreateSearchRuntime(drops[i]);
    if (!runtime) continue;
    const std::optional<GridCell> spot = record->gridData->FindSpaceForObject(runtime);
    // An item that does not fit is left out; the numbering keeps its gap.
    if (!spot) continue;
    auto placed = std::make_shared<InventoryItemData>();
    placed->itemRuntime = runtime;
    placed->rotated = runtime->Rotated();
    if (!record->gridData->AddItemData(placed, spot->x, spot->y)) continue;
    record->entries.push_back(
        {actionKey + "|item|" + std::to_string(i), drops[i], std::move(runtime), false});
  }
  searchLootByActionKey_[actionKey] = record;
  return record;
}

std::vector<std::shared_ptr<ItemData>> MapController::RollSearchDrops(
    const std::string& nodeId) const {
  std::vector<std::shared_ptr<ItemData>> drops;
  const MapDropTableSO* table =
      activeActionRule_ ? activeActionRule_->searchDropTable.get().get() : nullptr;
  if (!table) {
    if (verboseLog)
      eng::Log::Warning(
          "[MapController] Search drop skipped: action rule or search drop table is missing. "
          "nodeId=" +
          nodeId);
    return drops;
  }
  const MapIntRange range = activeActionRule_->SearchDropCountRange();
  const int target = eng::Random::Range(range.x, range.y + 1);
  if (target <= 0) return drops;
  const int attemptLimit = std::max(8, 8 * target);
  const int luck = GetEffectiveSearchLuckTierOffset();
  const auto* snapshot = CurrentCollectionSnapshot();
  const float extraChance = std::max(0.f, snapshot ? snapshot->searchExtraDropChance : 0.f);
  // Nothing unlocks during a search: one scan serves every roll.
  const MapDropTableSO::Candidates candidates = table->CollectUnlocked();
  int attempts = 0;
  std::shared_ptr<ItemData> item;
  Rarity rarity = Rarity::Common;
  drops.reserve(static_cast<size_t>(target) + 1);
  while (static_cast<int>(drops.size()) < target && attempts < attemptLimit) {
    ++attempts;
    if (table->TryRollDrop(candidates, luck, item, rarity)) drops.push_back(item);
  }
  if (extraChance > 0.f && eng::Random::Value() < extraChance) {
    for (int i = 0; i < attemptLimit; ++i) {
      ++attempts;
      if (table->TryRollDrop(candidates, luck, item, rarity)) {
        drops.push_back(item);
        break;
      }
    }
  }
  Trace("[MapController] Search drop result @ " + nodeId + ": target=" + std::to_string(target) +
        ", rolled=" + std::to_string(drops.size()) + ", attempts=" + std::to_string(attempts));
  return drops;
}

bool MapController::TryExtractEncounterLootEncounterId(const std::string& actionKey,
                                                       std::string& encounterId) {
  encounterId.clear();
  const auto at = actionKey.find(kEncounterLootKeyMarker);
  if (at == std::string::npos) return false;
  encounterId = actionKey.substr(at + std::char_traits<char>::length(kEncounterLootKeyMarker));
  if (eng::Text::IsBlank(encounterId)) {
    encounterId.clear();
    return false;
  }
  return true;
}

void MapController::AppendEncounterCollectionBonusDrops(
    const std::string& actionKey, std::vector<std::shared_ptr<ItemData>>& drops) const {
  const auto* snapshot = CurrentCollectionSnapshot();
  if (!snapshot) return;
  if (snapshot->extraEquipmentDropPerKill <= 0 && snapshot->extraConsumableDropPerKill <= 0) return;
  std::string encounterId;
  if (!TryExtractEncounterLootEncounterId(actionKey, encounterId)) return;
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!TryGetEncounter(encounterId, encounter)) return;
  const int luck = GetEffectiveSearchLuckTierOffset();
  AppendExtraEncounterDropsByType(drops, ItemType::Equipment, snapshot->extraEquipmentDropPerKill,
                                  luck);
  AppendExtraEncounterDropsByType(drops, ItemType::Consumable, snapshot->extraConsumableDropPerKill,
                                  luck);
}

void MapController::AppendExtraEncounterDropsByType(std::vector<std::shared_ptr<ItemData>>& drops,
                                                    ItemType itemType, int extraDropCount,
                                                    int effectiveLuckTierOffset) const {
  for (int i = 0; i < extraDropCount; ++i) {
    std::shared_ptr<ItemData> item;
    if (TryRollExtraDropByType(itemType, effectiveLuckTierOffset, item)) drops.push_back(item);
  }
}

bool MapController::TryRollExtraDropByType(ItemType targetItemType, int effectiveLuckTierOffset,
                                           std::shared_ptr<ItemData>& droppedItem) const {
  droppedItem = nullptr;
  const MapDropTableSO* table =
      activeActionRule_ ? activeActionRule_->searchDropTable.get().get() : nullptr;
  if (table) {
    const MapDropTableSO::Candidates candidates = table->CollectUnlocked();
    std::shared_ptr<ItemData> item;
    Rarity rarity = Rarity::Common;
    for (int i = 0; i < kTypedExtraDropRetries; ++i)
      if (table->TryRollDrop(candidates, effectiveLuckTierOffset, item, rarity) && item &&
          item->itemType == targetItemType && table->IsUnlocked(*item)) {
        droppedItem = item;
        return true;
      }
  }
  const InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory) return false;
  std::vector<const std::shared_ptr<ItemData>*> candidates;
  for (const auto& item : inventory->GetAllItemDefinitions())
    if (item && item->itemType == targetItemType &&
        MapDropTableSO::IsItemUnlocked(*item, table ? table->unlockGate : nullptr))
      candidates.push_back(&item);
  if (candidates.empty()) return false;
  droppedItem =
      *candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
  return true;
}

int MapController::GetEffectiveSearchLuckTierOffset() const {
  const auto* snapshot = CurrentCollectionSnapshot();
  return searchLuckTierOffset + (snapshot ? snapshot->dropRarityTierOffset : 0);
}

std::shared_ptr<ItemRuntime> MapController::CreateSearchRuntime(
    const std::shared_ptr<ItemData>& data) {
  if (!data) return nullptr;
  if (const InventoryManager* inventory = InventoryManager::Instance())
    return inventory->CreateRuntimeForDrop(data);
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(data))
    return std::make_shared<EquipItemRuntime>(std::move(equipment), 1);
  return std::make_shared<ItemRuntime>(data, 1);
}

void MapController::SyncSearchEntryPickedFlags(MapSearchLootRecordRuntime* record) {
  if (!record) return;
  std::unordered_set<const ItemRuntime*> inGrid;
  if (record->gridData)
    for (const auto& placed : record->gridData->Items())
      if (placed && placed->itemRuntime) inGrid.insert(placed->itemRuntime.get());
  for (auto& entry : record->entries)
    entry.picked = !entry.itemRuntime || inGrid.count(entry.itemRuntime.get()) == 0;
}

void MapController::MarkSearchRecordRevealed(const std::string& actionKey) {
  if (auto it = searchLootByActionKey_.find(actionKey); it != searchLootByActionKey_.end())
    it->second->revealedOnce = true;
}

void MapController::ClearSearchLootSession() { searchLootByActionKey_.clear(); }

// ---------------------------------------------------------------- countdown

namespace {
constexpr const char* kCountdownCanvasName = "MapCountdownCanvas_Auto";
constexpr const char* kCountdownPanelName = "MapCountdownPanel_Auto";
constexpr int kCountdownCanvasSortOrder = DrawOrder::kMapHudCanvas;
}  // namespace

float MapController::GetEffectiveMapTimeLimitSeconds() const {
  if (!activeMapDefinition_ || activeMapDefinition_->timeLimitSeconds <= 0) return 0.f;
  float limit = static_cast<float>(activeMapDefinition_->timeLimitSeconds);
  if (const auto* snapshot = CurrentCollectionSnapshot())
    limit *= 1.f + snapshot->mapExplorationTimePercent;
  // A bonus of -100 % or worse (or a broken sum) must not turn a timed map into an untimed one.
  return limit >= 1.f ? limit : 1.f;
}

void MapController::InitializeMapCountdown() {
  mapTimeExpired_ = false;
  remainingTimeSeconds_ = GetEffectiveMapTimeLimitSeconds();
  hasActiveTimeLimit_ = remainingTimeSeconds_ > 0.f;
  if (hasActiveTimeLimit_ || countdownPanel) EnsureCountdownUI();
  SetMapCountdownVisible(hasActiveTimeLimit_);
  RefreshMapCountdownText();
}

void MapController::HandleMapCountdownUpdate() {
  if (isResolvingMapResult_ || !hasActiveTimeLimit_ || mapTimeExpired_) return;
  remainingTimeSeconds_ = std::max(0.f, remainingTimeSeconds_ - eng::Time::DeltaTime());
  RefreshMapCountdownText();
  if (remainingTimeSeconds_ <= 0.f) HandleMapTimeExpired();
}

void MapController::RefreshMapCountdownText() {
  auto* panel = countdownPanel.Get();
  if (!panel) return;
  const int seconds = static_cast<int>(std::ceil(std::max(0.f, remainingTimeSeconds_)));
  panel->SetCountdown(countdownPrefix, seconds, countdownNormalColor, countdownDangerColor,
                      seconds <= 60);
}

void MapController::HandleMapTimeExpired() {
  if (mapTimeExpired_) return;
  hasActiveTimeLimit_ = false;
  mapTimeExpired_ = true;
  isResolvingMapResult_ = true;
  remainingTimeSeconds_ = 0.f;
  RefreshMapCountdownText();
  StopMoveRoutine();
  nodeInputBlocked_ = true;
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
  if (BattleModeController::HasInstance()) BattleModeController::Instance()->HandleMapTimeExpired();
}

void MapController::EnsureCountdownUI() {
  if (countdownPanel) return;
  eng::Scene& scene = GetScene();
  eng::GameObject* canvasObject = nullptr;
  for (eng::Transform* child : GetTransform().Children())
    if (child->GetGameObject().Name() == kCountdownCanvasName &&
        child->GetGameObject().GetTransformAs<eng::RectTransform>()) {
      canvasObject = &child->GetGameObject();
      break;
    }
  if (!canvasObject) {
    canvasObject = &scene.CreateUIObject(kCountdownCanvasName, GetGameObject());
    auto& canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas.SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas.SetSortingOrder(kCountdownCanvasSortOrder);
    auto& scaler = canvasObject->AddComponent<eng::CanvasScaler>();
    scaler.SetReferenceResolution({1080.f, 1920.f});
    // Fitted to the screen as the main canvas's layers are.
    scaler.SetMatch(eng::CanvasScaler::Match::Height);
  }
  eng::GameObject* panelObject = nullptr;
  for (eng::Transform* child : canvasObject->GetTransform().Children())
    if (child->GetGameObject().Name() == kCountdownPanelName) {
      panelObject = &child->GetGameObject();
      break;
    }
  bool applyLayout = false;
  if (!panelObject) {
    panelObject = &scene.CreateUIObject(kCountdownPanelName, *canvasObject);
    panelObject->AddComponent<eng::Image>();
    ScreenWidthAdapter& adapter = panelObject->AddComponent<ScreenWidthAdapter>();
    adapter.scaleClamp = {0.5f, 1.f};
    applyLayout = true;
  }
  MapCountdownPanel* panel = panelObject->GetComponent<MapCountdownPanel>();
  if (!panel) {
    panel = &panelObject->AddComponent<MapCountdownPanel>();
    applyLayout = true;
  }
  countdownPanel = panel;
  if (applyLayout) panel->ApplyDefaultLayoutIfNeeded();
}

void MapController::SetMapCountdownVisible(bool visible) {
  if (auto* panel = countdownPanel.Get()) panel->SetVisible(visible);
}

void MapController::ResetMapCountdownState() {
  remainingTimeSeconds_ = 0.f;
  hasActiveTimeLimit_ = false;
  mapTimeExpired_ = false;
  SetMapCountdownVisible(false);
}

// ---------------------------------------------------------------- fog and node states

void MapController::SubscribeCollectionBuffChanges() {
  if (auto* service = CollectionBuffService::Instance()) {
    service->OnCollectionChanged.Remove(this, &MapController::HandleCollectionChanged);
    service->OnCollectionChanged.Add(this, &MapController::HandleCollectionChanged);
  }
}

void MapController::UnsubscribeCollectionBuffChanges() {
  if (auto* service = CollectionBuffService::Instance())
    service->OnCollectionChanged.Remove(this, &MapController::HandleCollectionChanged);
}

void MapController::HandleCollectionChanged() {
  if (!isBuilt_) return;
  UpdateFogOfWar();
  RefreshAllVisuals(true);
}

void MapController::DiscoverAdjacentHiddenNodes(const std::string& centerNodeId) {
  if (centerNodeId.empty()) return;
  const auto* list = GetNeighbors(centerNodeId);
  if (!list) return;
  for (const auto& id : *list)
    if (GetRuntimeNodeType(id) == MapNodeType::Hidden && nodeById_.count(id))
      discoveredHiddenNodeIds_.insert(id);
}

int32_t MapController::GetEffectiveFogRevealRadius() const {
  int32_t r = std::max(0, fogRevealRadius);
  if (auto* service = CollectionBuffService::Instance())
    if (const auto* snapshot = service->CurrentSnapshot()) r += snapshot->mapNodeRevealRadiusBonus;
  return std::max(0, r);
}

void MapController::UpdateFogOfWar() {
  visibleNodeIds_.clear();
  visibleEdgeKeys_.clear();
  if (currentNodeId_.empty() || !nodeById_.count(currentNodeId_)) return;
  const int32_t radius = GetEffectiveFogRevealRadius();
  std::deque<std::pair<const std::string*, int32_t>> queue;
  std::unordered_set<std::string_view> queued;
  queue.emplace_back(&currentNodeId_, 0);
  queued.insert(currentNodeId_);
  while (!queue.empty()) {
    auto [id, depth] = queue.front();
    queue.pop_front();
    visibleNodeIds_.insert(*id);
    if (depth >= radius) continue;
    if (const auto* list = GetNeighbors(*id))
      for (const auto& next : *list)
        if (queued.insert(next).second) queue.emplace_back(&next, depth + 1);
  }
  for (const auto& id : visibleNodeIds_) revealedNodeIds_.insert(id);
  for (const auto& line : lineRuntimes_)
    if (visibleNodeIds_.count(line->FromNodeId()) && visibleNodeIds_.count(line->ToNodeId())) {
      visibleEdgeKeys_.insert(line->EdgeKey());
      revealedEdgeKeys_.insert(line->EdgeKey());
    }
}

MapNodeVisualState MapController::CalculateNodeVisualState(const std::string& nodeId) const {
  if (GetRuntimeNodeType(nodeId) == MapNodeType::Hidden && !discoveredHiddenNodeIds_.count(nodeId))
    return MapNodeVisualState::HiddenUndiscovered;
  if (nodeId == currentNodeId_) return MapNodeVisualState::Current;
  if (clearedNodeIds_.count(nodeId)) return MapNodeVisualState::Cleared;
  if (visitedNodeIds_.count(nodeId)) return MapNodeVisualState::Visited;
  if (IsDirectNeighbor(currentNodeId_, nodeId)) return MapNodeVisualState::Reachable;
  return MapNodeVisualState::Locked;
}

void MapController::RefreshAllVisuals(bool instant) {
  for (const auto& id : nodeOrder_) {
    const MapNodeVisualState state = CalculateNodeVisualState(id);
    if (auto* view = GetNodeView(id))
      view->SetVisualState(state, revealedNodeIds_.count(id) > 0, fogRevealDuration, instant);
  }
  for (const auto& line : lineRuntimes_) {
    if (!line->Line()) continue;
    const bool revealed = revealedEdgeKeys_.count(line->EdgeKey()) > 0;
    const eng::Color color = !revealed                                   ? lineUnrevealedFogColor
                             : traversedEdgeKeys_.count(line->EdgeKey()) ? lineVisitedColor
                                                                         : lineLockedColor;
    line->SetColor(color, fogRevealDuration, instant);
  }
}

// ---------------------------------------------------------------- movement

void MapController::HandleNodeClicked(const std::string& nodeId) {
  if (isResolvingMapResult_) {
    Trace("[MapController] Node click ignored because map result is resolving: " + nodeId);
    return;
  }
  if (nodeInputBlocked_) {
    Trace("[MapController] Node click ignored because input is blocked: " + nodeId);
    return;
  }
  Trace("[MapController] Node clicked: " + nodeId + ", current=" + currentNodeId_ +
        ", moving=" + eng::Text::ToText(isMoving_) + ", pending=" + pendingMoveTargetNodeId_);
  TryMoveToNode(nodeId);
}

bool MapController::TryMoveToNode(const std::string& targetNodeId) {
  if (!isBuilt_ || isResolvingMapResult_ || nodeInputBlocked_ || targetNodeId.empty()) {
    Trace("[MapController] Move request ignored. built=" + eng::Text::ToText(isBuilt_) +
          ", resolving=" + eng::Text::ToText(isResolvingMapResult_) +
          ", inputBlocked=" + eng::Text::ToText(nodeInputBlocked_) + ", target=" + targetNodeId);
    return false;
  }
  if (!nodeById_.count(targetNodeId)) {
    Trace("[MapController] Move request ignored, unknown node: " + targetNodeId);
    return false;
  }
  if (!CanMoveTo(targetNodeId)) {
    Trace("[MapController] Move blocked: " + targetNodeId);
    return false;
  }
  if (isMoving_) {
    pendingMoveTargetNodeId_ = targetNodeId;
    Trace("[MapController] Redirect requested while moving. current=" + currentNodeId_ +
          ", pending=" + targetNodeId);
    return true;
  }
  std::vector<std::string> path = BuildMovementPath(currentNodeId_, targetNodeId);
  if (path.size() > 1) {
    pendingMoveTargetNodeId_ = targetNodeId;
    Trace("[MapController] Move started. from=" + currentNodeId_ + ", target=" + targetNodeId +
          ", path=" + JoinPath(path));
    isMoving_ = true;
    eng::RoutineHandle handle = StartRoutine(MoveAlongPath(std::move(path)));
    // A walk that ended inside the start call has already cleared its state.
    if (isMoving_) moveCoroutine_ = handle;
    return true;
  }
  Trace("[MapController] Move request resolved locally. current=" + currentNodeId_ +
        ", target=" + targetNodeId);
  ShowNodeActions(currentNodeId_);
  return true;
}

bool MapController::CanMoveTo(const std::string& targetNodeId) const {
  if (currentNodeId_.empty()) return false;
  if (targetNodeId == currentNodeId_ || IsDirectNeighbor(currentNodeId_, targetNodeId)) return true;
  return !FindPath(currentNodeId_, targetNodeId, false).empty();
}

std::vector<std::string> MapController::FindPath(const std::string& startNodeId,
                                                 const std::string& targetNodeId,
                                                 bool onlyVisitedMiddleNodes) const {
  if (startNodeId.empty() || targetNodeId.empty()) return {};
  std::unordered_map<std::string_view, const std::string*> prev;
  std::deque<const std::string*> queue;
  prev.emplace(startNodeId, nullptr);
  queue.push_back(&startNodeId);
  while (!queue.empty()) {
    const std::string* at = queue.front();
    queue.pop_front();
    if (*at == targetNodeId) {
      std::vector<std::string> path;
      for (const std::string* p = at; p; p = prev.at(*p)) path.push_back(*p);
      std::reverse(path.begin(), path.end());
      return path;
    }
    const auto* list = GetNeighbors(*at);
    if (!list) continue;
    for (const auto& next : *list) {
      if (prev.count(next)) continue;
      if (onlyVisitedMiddleNodes && next != targetNodeId && !visitedNodeIds_.count(next)) continue;
      prev.emplace(next, at);
      queue.push_back(&next);
    }
  }
  return {};
}

std::vector<std::string> MapController::BuildMovementPath(const std::string& startNodeId,
                                                          const std::string& targetNodeId) const {
  return FindPath(startNodeId, targetNodeId, false);
}

float MapController::GetEffectiveTeamMoveSpeed() const {
  float bonus = 0.f;
  if (auto* service = CollectionBuffService::Instance())
    if (const auto* snapshot = service->CurrentSnapshot()) bonus = snapshot->mapMoveSpeedPercent;
  return std::max(0.f, std::max(0.f, teamMoveSpeed) * (1.f + bonus));
}

void MapController::EndWalk() {
  isMoving_ = false;
  moveCoroutine_.Reset();
  pendingMoveTargetNodeId_.clear();
}

eng::Routine MapController::MoveAlongPath(std::vector<std::string> path) {
  isMoving_ = true;
  if (auto* panel = actionPanel.Get()) panel->SetButtonsVisible(false);
  size_t index = 1;
  while (true) {
    while (index < path.size()) {
      if (!pendingMoveTargetNodeId_.empty() && pendingMoveTargetNodeId_ != path.back()) {
        std::vector<std::string> redirected =
            BuildMovementPath(currentNodeId_, pendingMoveTargetNodeId_);
        if (redirected.size() > 1) {
          Trace("[MapController] Redirect applied. from=" + currentNodeId_ +
                ", target=" + pendingMoveTargetNodeId_ + ", path=" + JoinPath(redirected));
          path = std::move(redirected);
          index = 1;
        } else {
          Trace("[MapController] Redirect skipped. from=" + currentNodeId_ +
                ", target=" + pendingMoveTargetNodeId_ + ", redirectedPath=" +
                (redirected.empty() ? std::string("null") : std::to_string(redirected.size())));
        }
      }
      const std::string from = path[index - 1];
      const std::string to = path[index];
      MapNodeViewBase* view = GetNodeView(to);
      if (!view) {
        ++index;
        continue;
      }
      co_await MoveTeamTokenTo(view->GetTransform().Position());
      if (!ArriveAt(from, to)) co_return;
      if (nodeStopDuration > 0) co_await eng::WaitForSeconds{nodeStopDuration};
      ++index;
    }
    if (!pendingMoveTargetNodeId_.empty() && pendingMoveTargetNodeId_ != currentNodeId_) {
      std::vector<std::string> next = BuildMovementPath(currentNodeId_, pendingMoveTargetNodeId_);
      if (next.size() >= 2) {
        Trace("[MapController] Continue with pending target. from=" + currentNodeId_ +
              ", target=" + pendingMoveTargetNodeId_ + ", path=" + JoinPath(next));
        path = std::move(next);
        index = 1;
        continue;
      }
      Trace("[MapController] Pending target dropped at path end. current=" + currentNodeId_ +
            ", target=" + pendingMoveTargetNodeId_);
    }
    break;
  }
  EndWalk();
  ShowNodeActions(currentNodeId_);
}

// The arrival sequence; false when the walk must end here.
bool MapController::ArriveAt(const std::string& fromNodeId, const std::string& toNodeId) {
  if (isResolvingMapResult_) {
    EndWalk();
    return false;
  }
  currentNodeId_ = toNodeId;
  visitedNodeIds_.insert(toNodeId);
  traversedEdgeKeys_.insert(BuildEdgeKey(fromNodeId, toNodeId));
  DiscoverAdjacentHiddenNodes(toNodeId);
  UpdateFogOfWar();
  RefreshAllVisuals(false);
  OnNodeEntered.Raise(toNodeId);
  enemyAmbushStayTimer_ = 0.f;
  if (TryTriggerEnemyAmbush(toNodeId, enemyAmbushOnEnterChance)) {
    Trace("[MapController] Movement interrupted by enemy ambush @ " + toNodeId);
    EndWalk();
    return false;
  }
  if (TryHandlePassiveEvent(toNodeId) && stopMovementWhenPassiveEventTriggered) {
    Trace("[MapController] Movement interrupted by passive event @ " + toNodeId);
    EndWalk();
    ShowNodeActions(toNodeId);
    return false;
  }
  // A handler of the events above may have ended the run or stopped the walk.
  return isMoving_ && !isResolvingMapResult_;
}

eng::Routine MapController::MoveTeamTokenTo(eng::Vector3 target) {
  if (!teamToken || isResolvingMapResult_) co_return;
  while (true) {
    eng::Transform* token = teamToken.Get();
    if (!token || isResolvingMapResult_) co_return;
    const eng::Vector3 position = token->Position();
    const eng::Vector3 delta = target - position;
    const float sqr = eng::Vector3::Dot(delta, delta);
    if (sqr <= 0.0001f) {
      token->SetPosition(target);
      co_return;
    }
    const float step = GetEffectiveTeamMoveSpeed() * eng::Time::DeltaTime();
    const float distance = std::sqrt(sqr);
    token->SetPosition(step >= distance ? target : position + delta * (step / distance));
    co_await eng::NextFrame{};
  }
}

bool MapController::TryHandlePassiveEvent(const std::string& nodeId) {
  if (isResolvingMapResult_ || !passiveEventResolver_) return false;
  if (!passiveEventResolver_->TryResolvePassiveEvent(currentMapId_, nodeId)) return false;
  OnPassiveEventTriggered.Raise(currentMapId_, nodeId);
  return true;
}

void MapController::StopMoveRoutine() {
  isMoving_ = false;
  if (moveCoroutine_) StopRoutine(moveCoroutine_);
  moveCoroutine_.Reset();
  pendingMoveTargetNodeId_.clear();
}

void MapController::SetNodeInputBlocked(bool blocked) {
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

eng::Vector3 MapController::ScreenToWorldPoint(const eng::Camera* camera,
                                               eng::Vector2 screenPoint) {
  if (!camera) return {};
  eng::Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  world.z = 0;
  return world;
}

void MapController::OnWorldPress(const eng::WorldPointer& pointer) {
  worldPointer_ = pointer;
  worldHeld_ = true;
  worldPressedThisFrame_ = true;
}

void MapController::OnWorldMove(const eng::WorldPointer& pointer) { worldPointer_ = pointer; }

void MapController::OnWorldRelease(const eng::WorldPointer& pointer) {
  worldPointer_ = pointer;
  worldHeld_ = false;
  worldReleasedThisFrame_ = true;
}

// Runs after the countdown and the ambush check of the frame, so a run that ends or an ambush
// that springs this frame stops the drag before it moves the map.
void MapController::HandleMapDragInput() {
  const bool pressed = worldPressedThisFrame_;
  const bool released = worldReleasedThisFrame_;
  worldPressedThisFrame_ = worldReleasedThisFrame_ = false;
  const bool worldBlocked =
      UIManager::HasInstance() && UIManager::Instance()->IsWorldInputBlocked();
  if (!allowMapDrag || isResolvingMapResult_ || nodeInputBlocked_ || !isBuilt_ || worldBlocked) {
    isDraggingMap_ = false;
    pointerPressTracked_ = false;
    return;
  }
  if (isMoving_) {
    isDraggingMap_ = false;
    return;
  }
  eng::Camera* camera = ResolveMapCamera();
  eng::Transform* content = ResolveMapContentRoot();
  if (!camera || !content) return;
  const eng::Vector2 pointer = worldPointer_.position;
  if (pressed) {
    isDraggingMap_ = false;
    pointerPressTracked_ = true;
    mapDragLastWorldPoint_ = ScreenToWorldPoint(camera, pointer);
  }
  // Only a press this controller saw begin can drag (a press made while input was blocked,
  // released after it was unblocked, does not).
  if (pointerPressTracked_ && worldHeld_) {
    if (!isDraggingMap_ && worldPointer_.dragging) {
      isDraggingMap_ = true;
      Trace("[MapController] Drag started.");
    }
    if (isDraggingMap_) {
      const eng::Vector3 world = ScreenToWorldPoint(camera, pointer);
      const eng::Vector3 desired = content->Position() + (world - mapDragLastWorldPoint_);
      content->SetPosition(ClampContentPosition(camera, desired));
      mapDragLastWorldPoint_ = world;
    }
  }
  if (released) {
    if (isDraggingMap_) Trace("[MapController] Drag released.");
    isDraggingMap_ = false;
    pointerPressTracked_ = false;
  }
}

eng::Vector3 MapController::ClampContentPosition(const eng::Camera* camera,
                                                 eng::Vector3 desired) const {
  if (!camera || !hasMapLocalBounds_) return desired;
  const float s = camera->OrthographicSize();
  const float halfWidth = s * camera->Aspect();
  const float halfHeight = s * testHigh;
  const eng::Vector3 c = camera->GetTransform().Position();
  const eng::Vector3 b = mapLocalBounds_.center;
  const eng::Vector3 e = mapLocalBounds_.Extents();
  const float ex = std::max(0.f, mapEdgeOutsideViewport.x);
  const float ey = std::max(0.f, mapEdgeOutsideViewport.y);
  eng::Vector3 result = desired;
  const float minX = c.x + halfWidth + ex - (b.x + e.x);
  const float maxX = c.x - halfWidth - ex - (b.x - e.x);
  result.x = minX <= maxX ? std::clamp(desired.x, minX, maxX) : c.x - b.x;
  const float minY = c.y + halfHeight + ey - (b.y + e.y);
  const float maxY = c.y - halfHeight - ey - (b.y - e.y);
  result.y = minY <= maxY ? std::clamp(desired.y, minY, maxY) : c.y - b.y;
  return result;
}

void MapController::FocusMapOnWorldPosition(eng::Vector3 p) {
  eng::Camera* camera = ResolveMapCamera();
  eng::Transform* content = ResolveMapContentRoot();
  if (!camera || !content) return;
  const eng::Vector3 c = camera->GetTransform().Position();
  const eng::Vector3 current = content->Position();
  content->SetPosition(
      ClampContentPosition(camera, {c.x - p.x + current.x, c.y - p.y + current.y, current.z}));
}

void MapController::FocusOnCurrentNode() {
  if (currentNodeId_.empty()) return;
  if (auto* view = GetNodeView(currentNodeId_))
    FocusMapOnWorldPosition(view->GetTransform().Position());
}

void MapController::SnapTeamTokenToCurrentNode() {
  eng::Transform* token = teamToken.Get();
  if (!token || currentNodeId_.empty()) return;
  if (auto* view = GetNodeView(currentNodeId_)) token->SetPosition(view->GetTransform().Position());
}

// ---------------------------------------------------------------- encounters

EnemyDatabase* MapController::ResolveEnemyDatabase() {
  if (!enemyDatabase) enemyDatabase = EnemyDatabase::Instance();
  if (!enemyDatabase) enemyDatabase = GetScene().FindFirst<EnemyDatabase>();
  return enemyDatabase.Get();
}

void MapController::BuildNodeEncounters() {
  encountersByNodeId_.clear();
  encounterById_.clear();
  encounterSequence_ = 0;
  const MapActionRuleSO* rule = activeActionRule_.get();
  if (!rule) return;
  EnemyDatabase* database = ResolveEnemyDatabase();
  if (!database) {
    eng::Log::Warning("[MapController] EnemyDatabase not found, skip map encounter generation.");
    return;
  }
  std::vector<std::string> nodes;
  for (const auto& id : nodeOrder_) {
    const MapNodeData* node = nodeById_.at(id);
    if (eng::Text::IsBlank(id) || node->nodeType == MapNodeType::Hidden) continue;
    if (id == selectedStartNodeId_ && !rule->includeStartNodeForEnemyAllocation) continue;
    nodes.push_back(id);
  }
  if (nodes.empty()) return;

  const int32_t minPerNode = std::max(0, rule->minEnemySquadPerNode);
  const int32_t maxPerNode = std::max(minPerNode, rule->maxEnemySquadPerNode);
  std::vector<int32_t> capacity(nodes.size());
  for (auto& c : capacity) c = eng::Random::Range(minPerNode, maxPerNode + 1);

  // Global minimums raise capacities only; the quotas below still pick nodes uniformly.
  int32_t quotaTotal = 0;
  for (const auto& quota : rule->squadQuotas)
    if (!eng::Text::IsBlank(quota.squadId) && quota.count >= 0) quotaTotal += quota.count;
  auto shuffle = [](std::vector<size_t>& list) {
    for (size_t i = list.size(); i-- > 1;) {
      const size_t j = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(i) + 1));
      std::swap(list[i], list[std::min(j, i)]);
    }
  };
  if (maxPerNode > 0 && quotaTotal > 0) {
    const int32_t nodeCount = static_cast<int32_t>(nodes.size());
    const int32_t requiredNodes =
        std::min({std::max(0, rule->minEnemyNodesPerMap), nodeCount, quotaTotal});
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
        shuffle(order);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return capacity[a] < capacity[b]; });
        size_t at = 0;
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
  for (const auto& quota : rule->squadQuotas) {
    if (eng::Text::IsBlank(quota.squadId) || quota.count < 1) continue;
    for (int32_t n = 0; n < quota.count; ++n) {
      std::vector<size_t> open;
      for (size_t i = 0; i < nodes.size(); ++i)
        if (capacity[i] >= 1) open.push_back(i);
      if (open.empty()) {
        if (verboseLog)
          eng::Log::Warning(
              "[MapController] Encounter capacity exhausted while allocating squadId=" +
              quota.squadId);
        break;
      }
      EnemyTemplateList squad;
      if (!database->TryGenerateSquadByCompositionId(quota.squadId, squad, &pool)) break;
      const int pick = eng::Random::Range(0, static_cast<int>(open.size()));
      const size_t node = open[static_cast<size_t>(std::clamp(pick, 0, int(open.size()) - 1))];
      auto encounter = std::make_shared<MapNodeEncounterRuntime>();
      encounter->encounterId = BuildEncounterId();
      encounter->nodeId = nodes[node];
      encounter->squadId = quota.squadId;
      encounter->buttonText =
          eng::Text::IsBlank(quota.buttonText) ? "Known Enemy" : quota.buttonText;
      encounter->enemies = BuildEncounterEnemies(squad);
      encountersByNodeId_[encounter->nodeId].push_back(encounter);
      encounterById_[encounter->encounterId] = encounter;
      capacity[node] = std::max(0, capacity[node] - 1);
    }
  }
}

std::string MapController::BuildEncounterId() {
  ++encounterSequence_;
  const std::string prefix = eng::Text::IsBlank(currentMapId_) ? "map" : currentMapId_;
  return prefix + "_enc_" + eng::Text::PadNumber(encounterSequence_, 4);
}

std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> MapController::BuildEncounterEnemies(
    const std::vector<std::shared_ptr<CharacterStatTemplateSO>>& squad) const {
  std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> enemies;
  const MapActionRuleSO* rule = activeActionRule_.get();
  if (squad.empty() || !rule) return enemies;
  const int32_t lo = std::max(1, rule->minEnemyLevel);
  const int32_t hi = std::max(lo, rule->maxEnemyLevel);
  const int32_t base = eng::Random::Range(lo, hi + 1);
  for (const auto& t : squad) {
    if (!t) continue;
    const MapIntRange range = t->EnemyRank == EnemyRank::Elite  ? rule->EliteLevelOffsetRange()
                              : t->EnemyRank == EnemyRank::Boss ? rule->BossLevelOffsetRange()
                                                                : rule->NormalLevelOffsetRange();
    auto enemy = std::make_shared<MapEncounterEnemyRuntime>();
    enemy->characterId = t->CharacterID;
    enemy->characterName = t->CharacterName;
    enemy->rank = t->EnemyRank;
    enemy->level = std::max(1, base + eng::Random::Range(range.x, range.y + 1));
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

bool MapController::TryGetEncounter(const std::string& encounterId,
                                    std::shared_ptr<MapNodeEncounterRuntime>& encounter) const {
  encounter.reset();
  if (eng::Text::IsBlank(encounterId)) return false;
  auto it = encounterById_.find(encounterId);
  if (it == encounterById_.end()) return false;
  encounter = it->second;
  return true;
}

const std::vector<std::shared_ptr<MapNodeEncounterRuntime>>& MapController::GetNodeEncounters(
    const std::string& nodeId) const {
  auto it = encountersByNodeId_.find(nodeId);
  return it == encountersByNodeId_.end() ? kNoEncounters : it->second;
}

void MapController::MarkEncounterCleared(const std::string& encounterId) {
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!TryGetEncounter(encounterId, encounter)) return;
  encounter->cleared = true;
  if (eng::Text::IsBlank(encounter->nodeId)) return;
  for (const auto& e : GetNodeEncounters(encounter->nodeId))
    if (e && !e->cleared) return;
  clearedNodeIds_.insert(encounter->nodeId);
}

bool MapController::HasUnclearedEncounter(const std::string& nodeId) const {
  for (const auto& e : GetNodeEncounters(nodeId))
    if (e && !e->cleared) return true;
  return false;
}

bool MapController::TryGetRandomUnclearedEncounter(
    const std::string& nodeId, std::shared_ptr<MapNodeEncounterRuntime>& encounter) const {
  encounter.reset();
  if (eng::Text::IsBlank(nodeId)) return false;
  std::vector<std::shared_ptr<MapNodeEncounterRuntime>> open;
  for (const auto& e : GetNodeEncounters(nodeId))
    if (e && !e->cleared) open.push_back(e);
  if (open.empty()) return false;
  const int pick = eng::Random::Range(0, static_cast<int>(open.size()));
  encounter = open[static_cast<size_t>(std::clamp(pick, 0, int(open.size()) - 1))];
  return true;
}

bool MapController::TryTriggerEnemyAmbush(const std::string& nodeId, float chance) {
  if (isResolvingMapResult_ || nodeInputBlocked_ || mapTimeExpired_) return false;
  std::shared_ptr<MapNodeEncounterRuntime> encounter;
  if (!TryGetRandomUnclearedEncounter(nodeId, encounter)) return false;
  if (eng::Random::Value() > eng::Mathf::Clamp01(chance)) return false;
  TriggerEnemyAmbush(encounter->encounterId);
  return true;
}

void MapController::TriggerEnemyAmbush(const std::string& encounterId) {
  if (isResolvingMapResult_ || eng::Text::IsBlank(encounterId)) return;
  if (auto* panel = actionPanel.Get()) panel->Hide();
  if (auto* loot = searchLootPanel.Get()) loot->Close();
  nodeInputBlocked_ = true;
  enemyAmbushStayTimer_ = 0.f;
  if (OnEnemyAmbushTriggered.HasSubscribers()) {
    OnEnemyAmbushTriggered.Raise(encounterId);
  } else {
    SetNodeInputBlocked(false);
    ShowCurrentNodeActions();
  }
}

void MapController::HandleEnemyAmbushStayCheck() {
  if (isBuilt_ && !isResolvingMapResult_ && !isMoving_ && !nodeInputBlocked_ && !mapTimeExpired_ &&
      !currentNodeId_.empty() && enemyAmbushStayCheckInterval > 0 &&
      HasUnclearedEncounter(currentNodeId_)) {
    enemyAmbushStayTimer_ += eng::Time::DeltaTime();
    if (enemyAmbushStayTimer_ >= enemyAmbushStayCheckInterval) {
      enemyAmbushStayTimer_ = 0.f;
      TryTriggerEnemyAmbush(currentNodeId_, enemyAmbushStayChance);
    }
    return;
  }
  enemyAmbushStayTimer_ = 0.f;
}

}  // namespace game
