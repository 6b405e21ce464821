#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/IconCache.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Flow/BattleModeController.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Maps/MapNodeActionPanelBase.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/Maps/MapNodeView.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanel.h"
#include "tests/support/EngineFixture.h"

namespace map_test {

// Stands in for a screen the mode controller opens and closes: registered, nothing else.
class StandInPanel : public game::UIPanel {
 public:
  using game::UIPanel::UIPanel;
  void Awake() override { RegisterSelf(); }
  void OnDestroy() override { UnregisterSelf(); }
};

// Records what the map hands to the node action panel.
class RecordingActionPanel : public game::MapNodeActionPanelBase {
 public:
  void Show(const game::MapNodeActionList& actions, ActionHandler onActionClicked) override {
    shown = true;
    buttonsVisible = true;
    this->actions = actions;
    handler = std::move(onActionClicked);
    ++showCount;
  }
  void Hide() override {
    shown = false;
    ++hideCount;
  }
  void SetButtonsVisible(bool visible) override { buttonsVisible = visible; }
  void SetTeamButtonHandler(std::function<void()> h) override { teamHandler = std::move(h); }

  // Clicks the first action of the type, as the panel's button would.
  bool Click(game::MapNodeActionType type) {
    for (const auto& a : actions)
      if (a->actionType == type && handler) {
        handler(*a);
        return true;
      }
    return false;
  }

  bool shown = false;
  bool buttonsVisible = true;
  int showCount = 0;
  int hideCount = 0;
  game::MapNodeActionList actions;
  ActionHandler handler;
  std::function<void()> teamHandler;
};

// "a b c ..." makes nodes on a grid of rows of three, 1.5 units apart (x = -1.5, 0, 1.5; the
// first row at y = 0); edges "a-b b>c" are two-way (-) or one-way (>).
inline std::shared_ptr<game::MapDefinitionSO> Graph(const std::string& nodes,
                                                    const std::string& edges) {
  auto def = std::make_shared<game::MapDefinitionSO>();
  def->id = "test_map";
  std::istringstream n(nodes);
  std::string id;
  int index = 0;
  while (n >> id) {
    game::MapNodeData node;
    node.nodeId = id;
    node.position = {-1.5f + 1.5f * float(index % 3), 1.5f * float(index / 3)};
    ++index;
    def->nodes.push_back(node);
  }
  std::istringstream e(edges);
  std::string edge;
  while (e >> edge) {
    game::MapEdgeData data;
    const auto at = edge.find_first_of("->");
    data.fromNodeId = edge.substr(0, at);
    data.toNodeId = edge.substr(at + 1);
    data.bidirectional = edge[at] == '-';
    def->edges.push_back(data);
  }
  if (!def->nodes.empty()) def->startNodeId = def->nodes.front().nodeId;
  return def;
}

inline game::MapNodeData& NodeOf(game::MapDefinitionSO& def, const std::string& id) {
  for (auto& n : def.nodes)
    if (n.nodeId == id) return n;
  throw std::runtime_error("no node " + id);
}

inline std::shared_ptr<game::CharacterStatTemplateSO> Enemy(const std::string& id,
                                                            game::EnemyRank rank) {
  auto t = std::make_shared<game::CharacterStatTemplateSO>();
  t->id = id;
  t->CharacterID = id;
  t->CharacterName = id + "名";
  t->EnemyRank = rank;
  return t;
}

// A scene with a camera (orthographic size 5 at the origin), an enemy database (one normal
// squad "grunts" of two, one "mixed" squad of a normal, an elite and a boss) and a map
// controller (no auto-open, quiet) with standard node views, a party token and a recording
// action panel. Random draws are seeded per test.
class MapWorld : public EngineFixture {
 protected:
  void SetUp() override {
    random_ = std::make_unique<eng::RandomScope>(11);
    camera = &GetScene().CreateObject("Main Camera").AddComponent<eng::Camera>();
    camera->GetTransform().SetPosition({0, 0, -10});
    camera->SetOrthographicSize(5);
    database = &GetScene().CreateObject("Enemies").AddComponent<game::EnemyDatabase>();
    grunt = Enemy("grunt", game::EnemyRank::Normal);
    elite = Enemy("guard", game::EnemyRank::Elite);
    boss = Enemy("chief", game::EnemyRank::Boss);
    database->enemies = {grunt, elite, boss};
    game::EnemySquadComposition grunts;
    grunts.compositionId = "grunts";
    grunts.rules = {{game::EnemyRank::Normal, 2, {}, false}};
    game::EnemySquadComposition mixed;
    mixed.compositionId = "mixed";
    mixed.rules = {{game::EnemyRank::Normal, 1, {}, false},
                   {game::EnemyRank::Elite, 1, {}, false},
                   {game::EnemyRank::Boss, 1, {}, false}};
    database->squadCompositions = {grunts, mixed};

    eng::GameObject& object = GetScene().CreateObject("Map");
    object.SetActive(false);
    map = &object.AddComponent<game::MapController>();
    map->buildOnEnable = false;
    map->verboseLog = false;
    map->enemyDatabase = database;
    map->nodeStopDuration = 0;
    map->nodeViewPrefab = [](eng::Transform& parent) -> game::MapNodeViewBase* {
      return &game::MapNodeView::Create(parent, 0.45f, 10);
    };
    token = &GetScene().CreateObject("Token", object).GetTransform();
    map->teamToken = token;
    panel = &GetScene().CreateObject("ActionPanel").AddComponent<RecordingActionPanel>();
    map->actionPanel = panel;
    object.SetActive(true);
  }
  void TearDown() override {
    ResetEngine();
    random_.reset();
  }

  // Opens the definition under the id "test" with the rule (none: no encounters).
  bool Open(std::shared_ptr<game::MapDefinitionSO> def,
            std::shared_ptr<game::MapActionRuleSO> rule = nullptr) {
    definition = def;
    map->mapProfiles = {game::MapProfile{"test", def, rule, eng::Color::White()}};
    return map->OpenMap("test");
  }

  // A rule over the world's three templates.
  std::shared_ptr<game::MapActionRuleSO> Rule(std::vector<game::MapEnemySquadQuota> quotas) {
    auto rule = std::make_shared<game::MapActionRuleSO>();
    rule->id = "rule";
    rule->squadQuotas = std::move(quotas);
    for (const auto& t : {grunt, elite, boss}) rule->enemyPool.emplace_back(t);
    return rule;
  }

  // The mode controller and the map handed to each other, with the catalog and the panel manager.
  void LinkModes(game::BattleModeController& modes) {
    modes.mapRoot = &map->GetGameObject();
    modes.mapController = map;
    modes.uiManager = game::UIManager::Instance();
    modes.enemyDatabase = database;
    map->modeController = modes;
    map->uiManager = game::UIManager::Instance();
  }

  // A collection service the map takes its bonuses from.
  game::CollectionBuffService& AddCollection() {
    auto& service =
        GetScene().CreateObject("Collection").AddComponent<game::CollectionBuffService>();
    map->collectionBuffs = service;
    return service;
  }

  eng::Vector2 ScreenOf(const std::string& nodeId) {
    const eng::Vector3 world = map->GetNodeView(nodeId)->GetTransform().Position();
    const eng::Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  // A finger tap: down, one frame, up, one frame.
  void TapScreen(eng::Vector2 p) {
    Backend().PointerDown(p.x, p.y);
    Step();
    Backend().PointerUp(p.x, p.y);
    Step();
  }
  void TapNode(const std::string& nodeId) { TapScreen(ScreenOf(nodeId)); }

  // Steps until the party stops walking (at most `seconds`).
  void WalkToEnd(float seconds = 20.f) {
    for (float t = 0; t < seconds && map->IsMoving(); t += 1.f / 60.f) Step();
  }

  eng::Camera* camera = nullptr;
  game::EnemyDatabase* database = nullptr;
  game::MapController* map = nullptr;
  eng::Transform* token = nullptr;
  RecordingActionPanel* panel = nullptr;
  std::shared_ptr<game::MapDefinitionSO> definition;
  std::shared_ptr<game::CharacterStatTemplateSO> grunt, elite, boss;

 private:
  std::unique_ptr<eng::RandomScope> random_;
};

// MapWorld with the map's action bar and enemy preview built as the game builds them on a
// headless canvas (the bar is the map's action panel).
class MapScreensWorld : public MapWorld {
 protected:
  void SetUp() override {
    MapWorld::SetUp();
    canvas = &game::GameScene::CreateCanvas(GetScene(), &ui);
    theme_ = std::make_shared<game::UITheme>();
    kit_ = std::make_unique<game::UIKit>(GetScene(), theme_, icons_);
    actions = &game::MapScreens::BuildActionPanel(GetScene(), *kit_, *canvas->FindChild("Base"));
    preview = &game::MapScreens::BuildPreview(GetScene(), *kit_, *canvas->FindChild("Popup"),
                                              nullptr, ui);
    map->actionPanel = actions;
  }
  void TearDown() override {
    ResetEngine();
    kit_.reset();
    MapWorld::TearDown();
  }

  // a - b - c, start and evacuation on a, one "mixed" squad on b; SquadOnBScript() is what the
  // build draws (start, evacuation, capacities b and c, node pick).
  std::pair<std::shared_ptr<game::MapDefinitionSO>, std::shared_ptr<game::MapActionRuleSO>>
  SquadOnB() {
    auto def = Graph("a b c", "a-b b-c");
    def->startNodeCandidates = {"a"};
    def->evacNodeCandidates = {"a"};
    auto rule = Rule({{"mixed", "", 1}});
    rule->includeStartNodeForEnemyAllocation = false;
    rule->minEnemySquadPerNode = 1;
    rule->maxEnemySquadPerNode = 1;
    return {def, rule};
  }
  static std::vector<double> SquadOnBScript() { return {0, 0, 1, 0, 0}; }

  eng::GameObject* canvas = nullptr;
  game::UIManager* ui = nullptr;
  game::MapNodeActionPanel* actions = nullptr;
  game::MapEnemyPreviewPanel* preview = nullptr;

 private:
  eng::IconCache icons_;
  std::shared_ptr<game::UITheme> theme_;
  std::unique_ptr<game::UIKit> kit_;
};

}  // namespace map_test
