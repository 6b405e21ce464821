// Rolling one search record on the headless engine from a 200-entry drop table (every item type
// and rarity, a few gated items) with five rarity tiers and a count of 1 to 3: the rolls, the
// runtimes and their placement in the record's grid. A fresh key every iteration, so every
// iteration rolls; the records are dropped in batches outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/Flow/MapController.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/RarityTierTableSO.h"
#include "game/UI/Maps/MapNodeView.h"

namespace {

void BM_RollSearchRecord200Entries(benchmark::State& state) {
  // A fixed seed, set again whenever the function runs, so that repetitions start from the same
  // random state.
  eng::RandomScope random(17);
  eng::Log::SetQuiet(true);
  auto engine = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
  eng::Scene& scene = engine->GetScene();

  auto tiers = std::make_shared<game::RarityTierTableSO>();
  for (int level = 1; level <= 5; ++level) {
    game::RarityTierDefinition tier{level, {}};
    for (int r = 0; r < 5; ++r)
      tier.rarityRates.push_back({static_cast<game::Rarity>(r), 0.1f + 0.05f * float(level * r)});
    tiers->tiers.push_back(tier);
  }
  auto table = std::make_shared<game::MapDropTableSO>();
  for (int i = 0; i < 200; ++i) {
    auto item = std::make_shared<game::ItemData>();
    item->id = item->itemID = item->name = "item_" + std::to_string(i);
    item->itemType = static_cast<game::ItemType>(i % 6);
    // Only building materials get a subtype, from 7 to 13. The type repeats every 6 entries and
    // the subtype every 7, so over 42 entries the materials meet all seven subtypes.
    item->itemSubType = item->itemType == game::ItemType::BuildingMaterial
                            ? static_cast<game::ItemSubType>(7 + i % 7)
                            : game::ItemSubType::None;
    // Dividing by 6 first holds the rarity for one round of the six types, so the first 30 entries
    // hold every pairing of type and rarity once.
    item->rarity = static_cast<game::Rarity>((i / 6) % 5);
    item->width = 1 + i % 2;
    // Marks 8 of the 200 entries, i = 0, 25 and so on up to 175. The building id is set on all of
    // them, but the flag only on these.
    item->requiresBuildingUnlock = i % 25 == 0;
    item->unlockBuildingId = "building_workshop";
    table->itemPool.push_back(item);
  }
  for (int t = 0; t < 6; ++t)
    table->typeBuckets.push_back(
        {static_cast<game::ItemType>(t), false, game::ItemSubType::None, 10 + t});
  // Spans the same 7 to 13 as the pool's material subtypes, so each of those has a bucket.
  for (int s = 7; s <= 13; ++s)
    table->buildingMaterialSubTypeBuckets.push_back({static_cast<game::ItemSubType>(s), 1});
  table->rarityTierTable = eng::AssetRef<game::RarityTierTableSO>(tiers);
  table->baseDropChance = 0.9f;
  auto rule = std::make_shared<game::MapActionRuleSO>();
  rule->searchDropTable = eng::AssetRef<game::MapDropTableSO>(table);
  rule->searchDropCountRange = {1, 3};
  auto def = std::make_shared<game::MapDefinitionSO>();
  def->id = "bench";
  game::MapNodeData node;
  // The start node and the loop's record request use this same id, so the three must change
  // together.
  node.nodeId = "n0";
  def->nodes.push_back(node);
  def->startNodeId = "n0";

  eng::GameObject& object = scene.CreateObject("Map");
  auto& map = object.AddComponent<game::MapController>();
  map.buildOnEnable = false;
  map.verboseLog = false;
  map.searchLuckTierOffset = 1;
  map.nodeViewPrefab = [](eng::Transform& parent) -> game::MapNodeViewBase* {
    return &game::MapNodeView::Create(parent, 0.34f, 10);
  };
  map.mapProfiles = {{"bench", def, rule, eng::Color::White()}};
  // The profile is looked up by the name given just above, so it has to be in the list before this
  // call.
  map.OpenMap("bench");

  int64_t items = 0;
  int key = 0;
  for (auto _ : state) {
    const auto record =
        map.GetOrCreateSearchRecord("bench|n0|search|" + std::to_string(key++), "n0");
    items += static_cast<int64_t>(record->entries.size());
    // The key has already been advanced, so the first clear comes after 4,096 records. Batching
    // bounds the memory held by the session and keeps the timer from being paused on each
    // iteration.
    if (key % 4096 == 0) {
      state.PauseTiming();
      map.ClearSearchLootSession();
      state.ResumeTiming();
    }
  }
  // The average loot per record helps to tell a change in speed from a change in how much is
  // rolled.
  state.counters["itemsPerRecord"] = double(items) / double(state.iterations());
  eng::Log::SetQuiet(false);
}
// Runs the benchmark five times and reports only the aggregates, such as the mean and the median,
// to even out noise between runs.
BENCHMARK(BM_RollSearchRecord200Entries)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
