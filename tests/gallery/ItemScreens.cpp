/*
 * Stocks the game's inventory with authored items, opens the item panels and captures them: a full
 * bag, turned equipment, item cards and the forge during its effect. Each test runs some frames,
 * puts its items in and only then calls OpenInventory. Taps go from a cell index through the
 * grid's screen matrix to Press and Release, so they take the same way as a finger. The clock is
 * not manual here, so waits are real time spent running frames.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "gallery/GalleryFixture.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/UIManager.h"

namespace {

using namespace game;

// The item screens of the running game, filled from the authored items.
class ItemScreensGallery : public GalleryFixture {
 protected:
  // Runs frames until the real time has passed, sleeping 8 ms after each. A 0.05 second wait
  // therefore gives about six frames at best; on a slow machine the frames get fewer but the wait
  // is no shorter.
  void Frames(float seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      GetEngine().RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
  }
  InventoryManager& Inventory() { return *InventoryManager::Instance(); }
  InventoryViewController& Storage() {
    return *GetScene().FindFirst<InventoryViewController>(true);
  }
  // Fills the bag, then the first equipment page, with authored items (affixes rolled).
  void Fill() {
    // A fixed seed makes the affix rolls below repeatable, so the pictures can be compared between
    // runs.
    eng::Random::SetSeed(11);
    InventoryManager& inventory = Inventory();
    inventory.RefreshBagCapacity();
    std::vector<std::shared_ptr<ItemData>> defs = inventory.GetAllItemDefinitions();
    // Each round makes one of every definition, so the bag fills with a mix and not with copies of
    // the first item.
    for (int round = 0; round < 6; ++round) {
      for (const auto& def : defs) {
        if (!def) continue;
        auto runtime = inventory.CreateRuntimeForDrop(def);
        // The bag is tried afresh for each item, so a small one can still fit after a large one
        // was refused. A refused item goes to the first page of its type; if that is full too, it
        // is dropped, as the second result is not looked at.
        if (!inventory.BagInventoryData->TryAddItem(runtime)) {
          auto& page = inventory.PagesOf(def->itemType)[0];
          page->TryAddItem(runtime);
        }
      }
    }
  }
  void OpenInventory() {
    UIManager::Instance()->Open<InventoryPanel>();
    // Taps are worked out from where the grid stands on the screen, so the panel needs time to
    // come to rest before a test aims at a cell.
    Frames(0.6f);
  }
  // A point of the grid's cell, from the top-left of the screen.
  static eng::Vector2 CellFromTop(ItemGrid& grid, int x, int y) {
    // Cells are 100 units square and y runs down as negative numbers from the grid's top left.
    // Cell (2, 1) has its centre at (250, -150).
    const eng::Vector2 p = grid.Rect()->ScreenMatrix().Apply(
        {static_cast<float>(x) * 100.f + 50.f, -(static_cast<float>(y) * 100.f + 50.f)});
    // The fixed 1920 makes this right only at the reference shape, which Capture restores when it
    // ends.
    return {p.x, 1920 - p.y};
  }
  void Tap(eng::Vector2 fromTop) {
    Press(fromTop.x, fromTop.y);
    Frames(0.05f);
    Release(fromTop.x, fromTop.y);
    Frames(0.05f);
  }
  // The first equipment view of the shown page that carries an affix.
  Item* AffixedEquipment() {
    for (Item* view : Storage().inventoryGrid->Views()) {
      auto equip = std::dynamic_pointer_cast<EquipItemRuntime>(view->Runtime());
      // Equipment whose limit is a single affix is passed over as well. The result is null when
      // the page has no match, so callers assert on it before use.
      if (equip && !equip->Affixes().empty() && equip->MaxAffixCount() > 1) return view;
    }
    return nullptr;
  }
};

TEST_F(ItemScreensGallery, InventoryWithAFullBag) {
  Frames(0.1f);
  Fill();
  OpenInventory();
  // The area checked below has 400 * 380 = 152000 pixels, and fewer than a quarter of them, 38000,
  // may be close to the background colour.
  const GalleryPicture p = Capture("items_inventory_full_bag");
  // Cells of the bag show items: the bag area is not just the background.
  EXPECT_LT(p.CountNear(340, 1170, 400, 380, Theme().palette.background), 400 * 380 / 4);
}

// Equipment turned a quarter in the bag (one of each size): the level stays upright along the
// bottom edge of the footprint, under the icon on a one-cell item.
TEST_F(ItemScreensGallery, TurnedEquipmentInTheBag) {
  Frames(0.1f);
  InventoryManager& inventory = Inventory();
  inventory.RefreshBagCapacity();
  std::vector<std::pair<int, int>> sizes;
  for (const auto& def : inventory.GetAllItemDefinitions()) {
    const auto equipment = std::dynamic_pointer_cast<EquipmentData>(def);
    // Footprints of up to four cells are taken: 2 x 2 passes, 2 x 3 does not. Sizes are compared
    // unturned, so 1 x 2 and 2 x 1 count as two.
    if (!equipment || def->width * def->height > 4) continue;
    const std::pair<int, int> size{def->width, def->height};
    if (std::find(sizes.begin(), sizes.end(), size) != sizes.end()) continue;
    sizes.push_back(size);
    auto runtime = inventory.CreateRuntimeForDrop(def);
    // The turn is set before the item is added, so that the bag looks for room for the turned
    // footprint.
    runtime->SetRotated(true);
    EXPECT_TRUE(inventory.BagInventoryData->TryAddItem(runtime)) << def->id;
  }
  EXPECT_GE(sizes.size(), 3u);
  OpenInventory();
  Capture("items_bag_turned_equipment");
}

TEST_F(ItemScreensGallery, CardOverAnEquipmentItemWithAffixes) {
  Frames(0.1f);
  Fill();
  OpenInventory();
  Item* item = AffixedEquipment();
  ASSERT_NE(item, nullptr) << "no affixed equipment on the page";
  // The position belongs to the grid the view came from, so the same inventoryGrid has to turn it
  // into a screen point.
  Tap(CellFromTop(*Storage().inventoryGrid, item->onGridPositionX, item->onGridPositionY));
  ItemDescPanel* card = GetScene().FindFirst<ItemDescPanel>(true);
  // Finding the card does not prove that the tap opened it; its active state does.
  ASSERT_TRUE(card->GetGameObject().ActiveSelf());
  Capture("items_card_equipment_affixes");
}

TEST_F(ItemScreensGallery, ForgeMidEffect) {
  Frames(0.1f);
  Fill();
  OpenInventory();
  Item* item = AffixedEquipment();
  ASSERT_NE(item, nullptr);
  Tap(CellFromTop(*Storage().inventoryGrid, item->onGridPositionX, item->onGridPositionY));
  ItemDescPanel* card = GetScene().FindFirst<ItemDescPanel>(true);
  auto* upgrade = card->upgradeButton->GetGameObject().GetTransformAs<eng::RectTransform>();
  // The button's centre goes from its own rectangle to the screen, and y is then flipped for Tap
  // as in CellFromTop.
  const eng::Vector2 at = upgrade->ScreenMatrix().Apply(upgrade->GetRect().Center());
  Tap({at.x, 1920 - at.y});
  Frames(0.6f);
  EquipUpgradePanel* forge = GetScene().FindFirst<EquipUpgradePanel>(true);
  ASSERT_TRUE(forge->GetGameObject().ActiveSelf());
  // Two stones in the slot, gold for the forge, then the forge pressed and caught mid-dissolve.
  ItemGrid& slot = *forge->stoneItemGrid;
  int placed = 0;
  for (const auto& def : Inventory().GetAllItemDefinitions()) {
    // The cap of two is reached with two different stone definitions, since each definition is
    // visited once.
    if (placed < 2 && std::dynamic_pointer_cast<UpgradeStoneData>(def)) {
      slot.gridData->TryAddItem(Inventory().CreateRuntimeForDrop(def));
      ++placed;
    }
  }
  // The stones went straight into the grid's data, so the slot's views are rebuilt from it here.
  slot.BuildFromData(slot.gridData);
  ResourceService::Instance()->Set(ResourceType::Gold, 500);
  Frames(0.3f);
  forge->OnClickUpgrade();
  // The wait is short to stay inside the effect. Time keeps running through Capture, so the later
  // shapes show later moments.
  Frames(0.12f);
  Capture("items_forge_mid_effect");
}

// A consumable's card: its description, then its effect lines, each said once.
TEST_F(ItemScreensGallery, CardOverTheMedkit) {
  Frames(0.1f);
  InventoryManager& inventory = Inventory();
  inventory.RefreshBagCapacity();
  std::shared_ptr<ItemData> medkit;
  ASSERT_TRUE(inventory.TryFindItemById("consumable_medkit", medkit));
  ASSERT_TRUE(inventory.BagInventoryData->TryAddItem(inventory.CreateRuntimeForDrop(medkit)));
  OpenInventory();
  ItemGrid& bag = *Storage().bagGrid;
  // With exactly one view in the bag, front() can only be the medkit.
  ASSERT_EQ(bag.Views().size(), 1u);
  const Item& view = *bag.Views().front();
  Tap(CellFromTop(bag, view.onGridPositionX, view.onGridPositionY));
  ItemDescPanel* card = GetScene().FindFirst<ItemDescPanel>(true);
  ASSERT_TRUE(card->GetGameObject().ActiveSelf());
  // The whole text is compared, so a repeated effect line or a change to the authored wording
  // fails here.
  EXPECT_EQ(card->ItemDescText->GetText(), "装着止血带和敷料的急救包。\n恢复生命 80");
  Capture("items_card_medkit");
}

}  // namespace
