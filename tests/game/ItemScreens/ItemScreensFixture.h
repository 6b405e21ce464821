/*
 * Builds the item screens in a test scene and gives tests the means to fill, operate and check
 * them. SetUp creates the services first, then the screens, then hands the services over and opens
 * the inventory. Tests add content with Def and Put, which change data only, and call Refresh to
 * build the views. The pointer helpers turn grid cells into screen points and advance a frame per
 * action, so input takes the same route as a player's. Locate and ExpectAllAgree then compare
 * where items lie in the data with what the grids show; TearDown checks the data once more.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/ItemScreens.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/InventoryNavigation.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "game/UI/UITheme.h"
#include "support/EngineFixture.h"
#include "support/GridInvariant.h"
#include "support/UiTestCanvas.h"

namespace itemscreens {

using namespace game;

// Every entry of the grid's data has exactly one view of this grid standing in its footprint,
// and every view cell shows the entry that covers it.
inline ::testing::AssertionResult ViewsAgree(const ItemGrid& grid) {
  if (!grid.gridData) return ::testing::AssertionFailure() << grid.Name() << " has no data";
  const InventoryGridData& data = *grid.gridData;
  const auto views = grid.Views();
  // The cell walk below looks only at views found through a cell, so it would miss a surplus view
  // that no cell points to. Comparing the counts catches that.
  if (views.size() != data.Items().size()) {
    return ::testing::AssertionFailure() << grid.Name() << ": " << views.size() << " views for "
                                         << data.Items().size() << " entries";
  }
  for (int x = 0; x < data.Width(); ++x) {
    for (int y = 0; y < data.Height(); ++y) {
      const auto& entry = data.ItemSlot(x, y);
      Item* view = grid.GetItem(x, y);
      // An empty cell without a view agrees; an entry without a view, or a view without an entry,
      // fails in the next check.
      if (!entry && view == nullptr) continue;
      // Both links are compared: the entry the grid keeps for the view, and the runtime the view
      // itself is bound to. A reused view could have one right and the other stale.
      if (!entry || view == nullptr || grid.EntryOf(view) != entry ||
          view->Runtime() != entry->itemRuntime) {
        return ::testing::AssertionFailure()
               << grid.Name() << ": cell (" << x << ", " << y << ") view and data differ";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The real item screens on the headless backend: panel manager, canvas with layers, the item
// pool, the inventory service with small pages, a wallet, toasts; the inventory screen open.
class ItemScreensFixture : public EngineFixture {
 protected:
  void SetUp() override {
    eng::Scene& scene = GetScene();
    eng::GameObject& managerObject = scene.CreateObject("UIManager");
    uiManager = &managerObject.AddComponent<UIManager>();
    canvas = &uitest::MakeCanvas(scene);
    base = &Layer("Base");
    popup = &Layer("Popup");
    // The layers exist only from here on, and the manager needs them as roots before a panel is
    // opened at the end of SetUp.
    uiManager->baseLayerRoot = &base->GetTransform();
    uiManager->popupLayerRoot = &popup->GetTransform();

    theme = std::make_shared<UITheme>();
    icons = std::make_unique<eng::IconCache>(nullptr);
    kit = std::make_unique<UIKit>(scene, theme, *icons);

    eng::GameObject& poolObject = scene.CreateObject("Pools");
    // Kept inactive while the pool list is filled, so that the component first becomes active with
    // its item pool in place.
    poolObject.SetActive(false);
    pools = &poolObject.AddComponent<ObjPools>();
    pools->pools.push_back(ItemScreens::ItemPool(*kit, 16));
    poolObject.SetActive(true);

    auto config = std::make_shared<ResourceConfigSO>();
    // Copies the cap into the rule, so changing goldCap after SetUp does not move the wallet's
    // limit.
    config->rules.push_back({ResourceType::Gold, 0, goldCap});
    wallet = &scene.CreateObject("Resources").AddComponent<ResourceService>(config);

    eng::GameObject& inventoryObject = scene.CreateObject("Inventory");
    // Inactive for the same reason as the pool object: the sizes must be set before the manager
    // becomes active. They give two pages per category and a level 1 bag, each of 4 x 3 cells.
    inventoryObject.SetActive(false);
    manager = &inventoryObject.AddComponent<InventoryManager>();
    manager->InventoryWidth = 4;
    manager->InventoryHeight = 3;
    manager->IventoryCount = 2;
    manager->bagLevelLayouts = {{1, 4, 3}};
    inventoryObject.SetActive(true);

    navigation = InventoryNavigation::Attach(manager);
    built = ItemScreens::Build(scene, *kit, *canvas, *base, *popup, manager, navigation, uiManager);
    // Comes after Build, since it serves the screens already on the canvas, and before the first
    // frame is stepped.
    HandOverServices();
    navigation->BagInventoryItemGrid = built.storage->bagGrid.Get();
    Step();
    OpenInventory();
  }

  void TearDown() override {
    // A test may have destroyed or replaced the manager; the comparison with the current instance
    // keeps a stale pointer from being read.
    if (manager != nullptr && InventoryManager::Instance() == manager) {
      EXPECT_TRUE(InventoryInvariantHolds(*manager));
    }
    EngineFixture::TearDown();
  }

  eng::GameObject& Layer(const std::string& name) {
    eng::GameObject& layer = GetScene().CreateUIObject(name, *canvas);
    auto* rect = layer.GetTransformAs<eng::RectTransform>();
    // Anchors at opposite corners with no extra size make the layer fill the canvas.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return layer;
  }

  // A character screen over the base layer, holding the inventory screen's storage (so that the
  // screen lies above its grids); it stays open.
  CharacterAttributePanel& MakeCharacterScreen() {
    eng::GameObject& screenObject = GetScene().CreateUIObject("CharacterScreen", *base);
    screenObject.GetTransformAs<eng::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    screenObject.GetTransformAs<eng::RectTransform>()->SetSizeDelta({0, 0});
    auto& screen = screenObject.AddComponent<CharacterAttributePanel>(uiManager);
    screen.hideOnStart = false;
    screen.resourceService = wallet;
    built.inventoryPanel->GetTransform().SetParent(&screenObject.GetTransform(), false);
    screen.inventoryViewController = built.storage;
    // Set before the services are handed out again, so that this time they include the character
    // screen; until then the pointer passed is null.
    characterScreen = &screen;
    HandOverServices();
    return screen;
  }

  // Hands the fixture's services to every item screen on the canvas, as the composition root
  // does; again after a test builds more of them.
  void HandOverServices() {
    ItemScreens::HandOver(*canvas, {.pools = pools,
                                    .inventory = manager,
                                    .wallet = wallet,
                                    .characterScreen = characterScreen,
                                    .controller = built.controller});
  }

  void OpenInventory() {
    uiManager->Open<InventoryPanel>();
    // Lets 0.6 seconds pass after opening before a test touches the screen.
    StepFor(0.6f);
  }

  // ---- content
  template <class T = ItemData>
  std::shared_ptr<T> Def(const std::string& id, ItemType type, int w = 1, int h = 1,
                         ItemSubType sub = ItemSubType::None, int price = 10) {
    auto d = std::make_shared<T>();
    // One string serves as id and as display name, so a test can look for messages such as the one
    // that begins with gem. Ids should therefore differ within a test.
    d->id = d->itemID = d->name = id;
    d->itemType = type;
    d->itemSubType = sub;
    d->width = w;
    d->height = h;
    d->price = price;
    manager->ItemList.push_back(d);
    return d;
  }

  std::shared_ptr<ItemRuntime> Put(const std::shared_ptr<InventoryGridData>& grid,
                                   const std::shared_ptr<ItemData>& data, int x, int y,
                                   bool rotated = false, int count = 1) {
    std::shared_ptr<ItemRuntime> runtime;
    // The definition's class decides, not its item type: Def without a template argument makes
    // plain ItemData, which gets a plain ItemRuntime even when typed as Equipment.
    if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(data)) {
      runtime = std::make_shared<EquipItemRuntime>(equipment, 1);
    } else {
      runtime = std::make_shared<ItemRuntime>(data, 1);
    }
    runtime->SetCount(count);
    runtime->SetRotated(rotated);
    auto entry = std::make_shared<InventoryItemData>();
    // The turn is stored both in the runtime and in the entry; the two must match, so both are set
    // before the entry is added.
    entry->itemRuntime = runtime;
    entry->rotated = rotated;
    // A placement that does not fit fails the test but does not stop it, and the runtime returned
    // then lies in no grid.
    EXPECT_TRUE(grid->AddItemData(entry, x, y)) << "fixture placement";
    return runtime;
  }

  // Shows the current data of both grids again (content put straight into the data).
  void Refresh() {
    // Navigation rebuilds the page grid for the page currently chosen; the bag grid is not part of
    // that here and is built separately.
    navigation->ShowInventoryItems();
    BagGrid().BuildFromData(manager->BagInventoryData);
    Step();
  }

  ItemGrid& PageGrid() { return *built.storage->inventoryGrid; }
  ItemGrid& BagGrid() { return *built.storage->bagGrid; }
  InventoryController& Controller() { return *built.controller; }
  ItemDescPanel& Card() { return *built.card; }
  const std::shared_ptr<InventoryGridData>& Page(ItemType type, int index = 0) {
    // The index is not checked and must be below the category's page count, which is 2 until a
    // test adds pages.
    return manager->PagesOf(type)[static_cast<size_t>(index)];
  }

  // Where a runtime lies: the grid data holding it and its cell; null when nowhere.
  struct Found {
    const InventoryGridData* grid = nullptr;
    int x = -1;
    int y = -1;
  };
  // Compares runtimes by identity, so equal items are told apart, and searches only the grids
  // passed in: a null result means that none of those holds it. A second match fails the test, and
  // the last one found is returned.
  Found Locate(const std::shared_ptr<ItemRuntime>& runtime,
               std::vector<const InventoryGridData*> grids) const {
    Found found;
    int seen = 0;
    for (const InventoryGridData* grid : grids) {
      for (const auto& entry : grid->Items()) {
        if (entry->itemRuntime == runtime) {
          found = {grid, entry->x, entry->y};
          ++seen;
        }
      }
    }
    EXPECT_LE(seen, 1) << "an item lies in two places";
    return found;
  }

  // Checks the data on its own first, then each grid's views against its data. Both grids must
  // still exist.
  void ExpectAllAgree() {
    EXPECT_TRUE(InventoryInvariantHolds(*manager));
    EXPECT_TRUE(ViewsAgree(PageGrid()));
    EXPECT_TRUE(ViewsAgree(BagGrid()));
  }

  // ---- the finger (screen pixels, y up)
  static eng::Vector2 Local(ItemGrid& grid, float x, float y) {
    // Takes grid units from the top-left corner, with y negative downward, and gives the screen
    // point.
    return grid.Rect()->ScreenMatrix().Apply({x, y});
  }
  // The centre of an item's footprint whose top-left is the cell: holding a w x h item there
  // drops it with its top-left on that cell.
  static eng::Vector2 Footprint(ItemGrid& grid, int x, int y, int w = 1, int h = 1) {
    // A cell is 100 units wide, so half a cell is 50. A 1 x 1 item at (1, 2) gives (150, -250); a
    // 2 x 2 item at (1, 0) gives (200, -100), the point where its four cells meet.
    return Local(grid, static_cast<float>(x) * 100.f + static_cast<float>(w) * 50.f,
                 -(static_cast<float>(y) * 100.f + static_cast<float>(h) * 50.f));
  }
  static eng::Vector2 Cell(ItemGrid& grid, int x, int y) { return Footprint(grid, x, y); }

  void Down(eng::Vector2 p) {
    // Steps a frame after the event, as do Move and Up, so that presses and moves are handled one
    // at a time instead of being merged into one frame.
    Backend().PointerDown(p.x, p.y);
    Step();
  }
  void Move(eng::Vector2 p) {
    Backend().PointerMove(p.x, p.y);
    Step();
  }
  void Up(eng::Vector2 p) {
    Backend().PointerUp(p.x, p.y);
    Step();
  }
  void Tap(eng::Vector2 p) {
    Down(p);
    Up(p);
  }
  // Press, move past the threshold, then over the target (a frame each), and release there.
  void Drag(eng::Vector2 from, eng::Vector2 to, bool turn = false) {
    Down(from);
    Move({from.x + 20, from.y});
    Move(to);
    if (turn) {
      // The turn happens over the target while the item is held, with key down and key up in
      // separate frames; the move after it repeats the position before the release.
      Backend().KeyDown(eng::Key::R);
      Step();
      Backend().KeyUp(eng::Key::R);
      Step();
    }
    Move(to);
    Up(to);
  }
  void Click(eng::Button& button) {
    eng::RectTransform* rect = button.GetGameObject().GetTransformAs<eng::RectTransform>();
    const eng::Rect r = rect->GetRect();
    // The button's centre is local to its own rectangle, so it is converted to screen pixels.
    // Tapping there sends the press through pointer input instead of calling the button's handler
    // directly.
    Tap(rect->ScreenMatrix().Apply(r.Center()));
  }

  // Upper limit for gold in the wallet; SetUp reads it, so another value has to be in place before
  // that runs.
  int64_t goldCap = 1'000'000;
  // The raw pointers refer to objects and components made in the scene and are not owned here; the
  // shared and unique pointers are held by the fixture itself.
  UIManager* uiManager = nullptr;
  eng::GameObject* canvas = nullptr;
  eng::GameObject* base = nullptr;
  eng::GameObject* popup = nullptr;
  std::shared_ptr<UITheme> theme;
  // Declared before kit, which is built with a reference to it: members are destroyed in reverse
  // order, so the cache outlives the kit.
  std::unique_ptr<eng::IconCache> icons;
  std::unique_ptr<UIKit> kit;
  ObjPools* pools = nullptr;
  ResourceService* wallet = nullptr;
  CharacterAttributePanel* characterScreen = nullptr;
  InventoryManager* manager = nullptr;
  std::shared_ptr<InventoryNavigation> navigation;
  ItemScreens::Built built;
};

}  // namespace itemscreens
