#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/InventorySaveMapper.h"

namespace {

std::shared_ptr<game::ItemData> Def(const std::string& id, int w, int h) {
  auto d = std::make_shared<game::ItemData>();
  d->id = d->itemID = d->name = id;
  d->itemType = game::ItemType::Consumable;
  d->width = w;
  d->height = h;
  return d;
}

// A signed but hostile save: one consumable page of one cell that lists N items, nearly all of
// which fit nowhere there and must be stored in the warehouse, one in five of them 2 x 2.
void BM_RestoreItemsThatDidNotFit(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  auto& manager =
      engine.GetScene().CreateObject("Inventory").AddComponent<game::InventoryManager>();
  manager.ItemList = {Def("potion", 1, 1), Def("crate", 2, 2)};
  engine.Step(1.0f / 60.0f);

  game::InventorySaveData saved;
  game::InventoryPageSaveData page;
  for (int64_t i = 0; i < state.range(0); ++i) {
    game::InventoryItemSaveData item;
    item.itemId = i % 5 == 0 ? "crate" : "potion";
    page.items.push_back(item);
  }
  saved.consumablePages = {page};

  for (auto _ : state) {
    game::InventorySaveMapper::Apply(manager, &saved, {});
    benchmark::DoNotOptimize(manager.ConsumableInventoryData.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_RestoreItemsThatDidNotFit)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
