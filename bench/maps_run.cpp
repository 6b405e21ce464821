// A 200-node map (a 10 x 20 grid with its row and column edges, a hidden node in every row and
// 40 enemy squads) on the headless engine: opening it (graph, draws, encounters, node views,
// lines, fog, first colours), and one frame of it while the party walks from end to end under
// the fog (token motion, arrivals with fog updates and colour fades, the stay and drag steps).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Flow/MapController.h"
#include "game/UI/Maps/MapNodeView.h"

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 20;

std::string Id(int column, int row) {
  return "n" + std::to_string(row) + "_" + std::to_string(column);
}

std::shared_ptr<game::MapDefinitionSO> GridMap() {
  auto def = std::make_shared<game::MapDefinitionSO>();
  def->id = "bench_map";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      game::MapNodeData node;
      node.nodeId = Id(c, r);
      node.position = {-4.5f + c, -10.f + r};
      if (c == kColumns - 1 && r % 2 == 1) {
        node.nodeType = game::MapNodeType::Hidden;
        node.startDiscovered = false;
      }
      def->nodes.push_back(node);
      if (c > 0) def->edges.push_back({Id(c - 1, r), Id(c, r), true});
      if (r > 0) def->edges.push_back({Id(c, r - 1), Id(c, r), true});
    }
  def->startNodeCandidates = {Id(0, 0)};
  def->evacNodeCandidates = {Id(kColumns - 2, kRows - 1)};
  return def;
}

class MapBench {
 public:
  MapBench() : random_(7) {
    eng::Log::SetQuiet(true);
    engine_ = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
    eng::Scene& scene = engine_->GetScene();
    auto& camera = scene.CreateObject("Main Camera").AddComponent<eng::Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.SetOrthographicSize(5);
    auto& database = scene.CreateObject("Enemies").AddComponent<game::EnemyDatabase>();
    for (const char* id : {"a", "b", "c"}) {
      auto t = std::make_shared<game::CharacterStatTemplateSO>();
      t->id = t->CharacterID = t->CharacterName = id;
      templates_.push_back(t);
      database.enemies.push_back(t);
    }
    game::EnemySquadComposition squad;
    squad.compositionId = "squad";
    squad.rules = {{game::EnemyRank::Normal, 3, {}, false}};
    database.squadCompositions = {squad};
    rule_ = std::make_shared<game::MapActionRuleSO>();
    rule_->squadQuotas = {{"squad", "", 40}};
    rule_->minEnemySquadsPerMap = 40;
    for (const auto& t : templates_) rule_->enemyPool.emplace_back(t);

    eng::GameObject& object = scene.CreateObject("Map");
    map_ = &object.AddComponent<game::MapController>();
    map_->buildOnEnable = false;
    map_->verboseLog = false;
    map_->enemyDatabase = database;
    map_->enemyAmbushOnEnterChance = 0;
    map_->enemyAmbushStayChance = 0;
    map_->testHigh = 1;
    map_->nodeViewPrefab = [](eng::Transform& parent) -> game::MapNodeViewBase* {
      return &game::MapNodeView::Create(parent, 0.34f, 10);
    };
    map_->teamToken = &scene.CreateObject("Token", object).GetTransform();
    map_->mapProfiles = {{"bench", GridMap(), rule_, eng::Color::White()}};
  }
  ~MapBench() { eng::Log::SetQuiet(false); }

  bool Open() { return map_->OpenMap("bench"); }
  eng::Engine& Engine() { return *engine_; }
  game::MapController& Map() { return *map_; }

 private:
  eng::RandomScope random_;
  std::unique_ptr<eng::Engine> engine_;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> templates_;
  std::shared_ptr<game::MapActionRuleSO> rule_;
  game::MapController* map_ = nullptr;
};

// One OpenMap of the 200-node map; the views it throws away are freed in the frame that follows
// (outside the timing), as in the game.
void BM_OpenMap200Nodes(benchmark::State& state) {
  MapBench bench;
  for (auto _ : state) {
    const bool built = bench.Open();
    benchmark::DoNotOptimize(built);
    state.PauseTiming();
    bench.Engine().Step(1.f / 60.f);
    state.ResumeTiming();
  }
  state.counters["encounters"] = double(bench.Map().EncounterCount());
}
BENCHMARK(BM_OpenMap200Nodes)->Unit(benchmark::kMillisecond);

// One frame while the party walks along the bottom row and up the far column and back.
void BM_FrameWhileWalking(benchmark::State& state) {
  MapBench bench;
  bench.Open();
  bench.Map().fogRevealRadius = 2;
  const std::string ends[2] = {Id(kColumns - 2, kRows - 1), Id(0, 0)};
  int leg = 0;
  for (auto _ : state) {
    if (!bench.Map().IsMoving()) {
      state.PauseTiming();
      bench.Map().TryMoveToNode(ends[leg]);
      leg = 1 - leg;
      state.ResumeTiming();
    }
    bench.Engine().Step(1.f / 60.f);
  }
}
BENCHMARK(BM_FrameWhileWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
