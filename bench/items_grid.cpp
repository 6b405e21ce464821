#include <benchmark/benchmark.h>

#include <memory>

#include "game/Inventory/InventoryGridData.h"

namespace {

std::shared_ptr<game::ItemData> Def(int w, int h) {
  auto d = std::make_shared<game::ItemData>();
  d->itemID = "bench";
  d->width = w;
  d->height = h;
  return d;
}

// A 10 x 10 grid filled with 1x1 entries, optionally leaving the bottom-right cell free.
std::unique_ptr<game::InventoryGridData> FullGrid(bool leaveLastCell) {
  auto grid = std::make_unique<game::InventoryGridData>(10, 10);
  auto one = Def(1, 1);
  for (int i = 0; i < (leaveLastCell ? 99 : 100); ++i) {
    grid->TryAddItem(std::make_shared<game::ItemRuntime>(one, 1));
  }
  return grid;
}

// First-fit search for a runtime in a full grid: every candidate spot is tested and none fits.
void BM_FindSpaceFullGrid(benchmark::State& state) {
  auto grid = FullGrid(false);
  auto runtime = std::make_shared<game::ItemRuntime>(
      Def(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), 1);
  for (auto _ : state) {
    auto spot = grid->FindSpaceForObject(runtime);
    benchmark::DoNotOptimize(spot);
  }
}
BENCHMARK(BM_FindSpaceFullGrid)->Args({1, 1})->Args({2, 2})->Args({1, 3});

// The only free cell is the last one scanned.
void BM_FindSpaceLastCellFree(benchmark::State& state) {
  auto grid = FullGrid(true);
  auto runtime = std::make_shared<game::ItemRuntime>(Def(1, 1), 1);
  for (auto _ : state) {
    auto spot = grid->FindSpaceForObject(runtime);
    benchmark::DoNotOptimize(spot);
  }
}
BENCHMARK(BM_FindSpaceLastCellFree);

}  // namespace
