/*
 * Times the inventory screen on a headless engine: one frame of dragging an item across two grids,
 * and opening the panel with full storage. Both benchmarks build an ItemScreensScene and fill the
 * inventory data before the panel opens. The drag is driven by pointer calls on the backend, each
 * followed by an engine step.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/UIManager.h"

namespace {

using namespace game;

std::shared_ptr<ItemData> Def(ItemType type, int w, int h) {
  auto d = std::make_shared<ItemData>();
  d->id = d->itemID = d->name = "bench";
  d->itemType = type;
  d->width = w;
  d->height = h;
  d->price = 10;
  return d;
}

// The game's item screens on the headless backend, with a 10 x 10 bag and 10 x 10 warehouse
// pages (one page per type).
struct ItemScreensScene {
  ItemScreensScene() {
    auto backend = std::make_unique<eng::HeadlessBackend>();
    // The raw pointer is taken before ownership moves to the engine, and is valid only while the
    // engine keeps the backend alive.
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    eng::Scene& scene = engine->GetScene();
    scene.Build([this](eng::Scene& s) {
      root =
          GameRoot::Build(s, {.audio = false, .roster = false, .enemies = false, .battle = false});
      root.inventory->bagLevelLayouts = {{1, 10, 10}};
      root.inventory->InventoryWidth = 10;
      root.inventory->InventoryHeight = 10;
      root.inventory->IventoryCount = 1;
    });
    engine->Step(1.f / 60);
    root.inventory->RefreshBagCapacity();
  }
  void Open() {
    root.ui->Open<InventoryPanel>();
    // Runs 0.6 seconds of frames after opening, so that the screen can settle before cell
    // positions are read from it.
    engine->StepFor(0.6f);
  }
  eng::Vector2 Cell(ItemGrid& grid, int x, int y) const {
    // Takes the centre of a cell in grid space, at 100 units a cell with y running downwards as
    // negative, then maps it to the screen: cell (2, 1) is (250, -150) before the matrix.
    return grid.Rect()->ScreenMatrix().Apply(
        {static_cast<float>(x) * 100.f + 50.f, -(static_cast<float>(y) * 100.f + 50.f)});
  }

  // Declared first, so it is built before the engine and destroyed after it, and covers both
  // set-up and teardown.
  eng::LogCapture quiet;
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  GameRoot root;
};

// One frame of a drag: the pointer moves one cell, the grid under it is hit, the highlight moves.
void BM_DragFrameOverFullBagAndPage(benchmark::State& state) {
  ItemScreensScene s;
  auto one = Def(ItemType::Equipment, 1, 1);
  auto two = Def(ItemType::Equipment, 2, 1);
  InventoryGridData& bag = *s.root.inventory->BagInventoryData;
  // Every fourth item, starting with i = 0, is two cells wide: 15 wide and 45 single items need 75
  // of the 100 cells.
  for (int i = 0; i < 60; ++i) bag.TryAddItem(std::make_shared<ItemRuntime>(i % 4 ? one : two, 1));
  auto& page = s.root.inventory->PagesOf(ItemType::Equipment)[0];
  for (int i = 0; i < 40; ++i) page->TryAddItem(std::make_shared<ItemRuntime>(one, 1));
  s.Open();
  InventoryViewController& view = *s.root.items.storage;
  ItemGrid& bagGrid = *view.bagGrid;
  ItemGrid& pageGrid = *view.inventoryGrid;
  // Pick up the first bag item.
  const eng::Vector2 start = s.Cell(bagGrid, 0, 0);
  s.headless->PointerDown(start.x, start.y);
  s.engine->Step(1.f / 60);
  // The press and the 20-unit move get a frame each, so that the press is handled before the
  // movement that should start the drag.
  s.headless->PointerMove(start.x + 20, start.y);
  s.engine->Step(1.f / 60);
  if (s.root.items.controller->SelectedItem() == nullptr) state.SkipWithError("nothing held");
  std::vector<eng::Vector2> path;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Even rows lie on the warehouse page and odd rows on the bag, so the pointer changes grid
      // after every ten cells and both grids get hit-tested. The 100 points are replayed from the
      // start when they run out.
      path.push_back(s.Cell(y % 2 ? bagGrid : pageGrid, x, y));
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    const eng::Vector2 p = path[i++ % path.size()];
    s.headless->PointerMove(p.x, p.y);
    s.engine->Step(1.f / 60);
  }
}
BENCHMARK(BM_DragFrameOverFullBagAndPage)->Unit(benchmark::kMicrosecond);

// Opening the inventory screen with six full warehouse pages and a full bag: the open call and
// its first frame.
void BM_OpenInventoryWithSixFullPages(benchmark::State& state) {
  ItemScreensScene s;
  for (ItemType type : InventoryManager::WarehouseTypeOrder) {
    auto one = Def(type, 1, 1);
    auto& page = s.root.inventory->PagesOf(type)[0];
    // The failed add ends the loop, so the page is full whatever its size; at 10 x 10 that is 100
    // single cells.
    while (page->TryAddItem(std::make_shared<ItemRuntime>(one, 1))) {
    }
  }
  auto potion = Def(ItemType::Consumable, 1, 1);
  while (s.root.inventory->BagInventoryData->TryAddItem(std::make_shared<ItemRuntime>(potion, 1))) {
  }
  for (auto _ : state) {
    s.root.ui->Open<InventoryPanel>();
    s.engine->Step(1.f / 60);
    // Closing and its 0.4 seconds of frames are not timed, but they must happen so that the next
    // iteration opens a closed screen.
    state.PauseTiming();
    s.root.ui->Close<InventoryPanel>();
    s.engine->StepFor(0.4f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenInventoryWithSixFullPages)->Unit(benchmark::kMillisecond);

}  // namespace
