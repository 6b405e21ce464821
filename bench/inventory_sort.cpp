/*
 * Times SortWarehouse on the equipment pages of a real inventory manager. Setup makes 40
 * definitions and 300 items from a fixed seed, puts each item on the first page that takes it and
 * copies the filled pages. The copies are written back before each sort with the timer paused;
 * otherwise every sort after the first would get sorted input.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/Inventory/InventoryManager.h"

namespace {

std::shared_ptr<game::ItemData> Def(const std::string& id, int w, int h, game::Rarity rarity,
                                    game::ItemSubType sub) {
  auto d = std::make_shared<game::ItemData>();
  d->id = d->itemID = d->name = id;
  d->itemType = game::ItemType::Equipment;
  d->width = w;
  d->height = h;
  d->rarity = rarity;
  d->itemSubType = sub;
  return d;
}

// Six 10 x 10 equipment pages holding 300 items of mixed sizes, rarities and kinds in shuffled
// order; each iteration sorts and repacks them from that same unsorted state.
void BM_SortWarehouseSixPages300Items(benchmark::State& state) {
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  auto& manager =
      engine.GetScene().CreateObject("Inventory").AddComponent<game::InventoryManager>();
  manager.InventoryWidth = 10;
  manager.InventoryHeight = 10;
  manager.IventoryCount = 6;
  // The sizes were changed after the component was added, so the pages must be refreshed before
  // they are filled.
  manager.RefreshWarehouseCapacity();

  std::vector<std::shared_ptr<game::ItemData>> defs;
  const int sizes[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}};
  for (int i = 0; i < 40; ++i) {
    const auto* size = sizes[i % 5];
    // Size and rarity both follow i % 5, while the subtype moves on every five definitions and
    // stays within 1 to 6: i = 7 gives a 2 x 1 item of rarity 2 and subtype 2.
    defs.push_back(Def("equip_" + std::to_string(i), size[0], size[1],
                       static_cast<game::Rarity>(i % 5),
                       static_cast<game::ItemSubType>(1 + (i / 5) % 6)));
  }
  // Half single cells, the rest of every size: most of the 600 cells are taken.
  std::vector<std::shared_ptr<game::ItemRuntime>> runtimes;
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    // Multiples of 5 are the 1 x 1 definitions, so i = 10 picks definition 10, a single cell. The
    // other 150 items average 2.4 cells, which makes about 510 cells in total.
    const auto& d = defs[static_cast<size_t>(i < 150 ? (i % 8) * 5 : (rng() % 40))];
    auto r = std::make_shared<game::ItemRuntime>(d, 1);
    r->SetRotated(rng() % 4 == 0);
    runtimes.push_back(std::move(r));
  }
  std::shuffle(runtimes.begin(), runtimes.end(), rng);
  auto& pages = manager.EquipmentInventoryData;
  size_t stored = 0;
  for (const auto& r : runtimes) {
    for (const auto& page : pages) {
      if (page->TryAddItem(r)) {
        ++stored;
        break;
      }
    }
  }
  // A partly stored set would make the timing stand for fewer items, so the run is reported as an
  // error instead.
  if (stored != runtimes.size()) {
    state.SkipWithError("the warehouse could not hold the 300 items");
    return;
  }
  std::vector<game::InventoryGridData> unsorted;
  for (const auto& page : pages) unsorted.push_back(*page);

  for (auto _ : state) {
    state.PauseTiming();
    pages.resize(unsorted.size());
    // Assigns into the existing page objects, so the manager keeps the same pages and only their
    // contents go back.
    for (size_t i = 0; i < unsorted.size(); ++i) *pages[i] = unsorted[i];
    state.ResumeTiming();
    const int sorted = manager.SortWarehouse(game::ItemType::Equipment);
    benchmark::DoNotOptimize(sorted);
  }
  state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_SortWarehouseSixPages300Items)->Unit(benchmark::kMicrosecond);

}  // namespace
