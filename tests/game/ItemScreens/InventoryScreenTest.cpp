/*
 * Drives the inventory screen through pointer input and checks its grids, buttons and value label
 * against the inventory data. The usual path is to define items, put them straight into a grid's
 * data, call Refresh so that views are built for them, and then press, move and release over cells
 * or click buttons. Data and views are separate, so a Put alone shows nothing until a grid is
 * rebuilt. Positions rely on the fixture's small sizes: a bag and pages of 4 x 3 cells.
 */
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

// The first number counts what was stored, the second what stayed behind for lack of room. Zero
// stored has two texts: (0, 2) means that nothing fitted, (0, 0) that there was nothing to store.
// The combined text needs both numbers above zero.
TEST(StoreAllMessages, OneTextPerOutcome) {
  EXPECT_EQ(InventoryViewController::StoreAllMessage(0, 2), "仓库空间不足，未能完成入库。");
  EXPECT_EQ(InventoryViewController::StoreAllMessage(0, 0), "背包中没有可入库物品。");
  EXPECT_EQ(InventoryViewController::StoreAllMessage(4, 0), "已入库4件物品。");
  EXPECT_EQ(InventoryViewController::StoreAllMessage(3, 2),
            "已入库3件物品，仍有2件因仓库空间不足未入库。");
}

class InventoryScreen : public ItemScreensFixture {
 protected:
  // Reads the label as shown rather than the computed sum, so the compact number format is tested
  // along with the value.
  std::string ValueText() { return built.storage->bagTotalValueText->GetText(); }
};

TEST_F(InventoryScreen, APointLessThanACellOutsideTheGridCountsAsItsFirstColumnOrRow) {
  // The offsets below are written in grid units of 100 per cell but added to screen positions,
  // which only matches while the canvas scale is 1.
  ASSERT_FLOAT_EQ(canvas->GetComponent<eng::Canvas>()->ScaleFactor(), 1.f);
  ItemGrid& grid = PageGrid();
  const auto corners = grid.Rect()->GetWorldCorners();
  // Corner 0 supplies the left edge and corner 1 the top edge; world y points up, so a downward
  // offset is subtracted from top.
  const float left = corners[0].x;
  const float top = corners[1].y;
  const struct {
    float dx, dy;  // from the top-left corner, x right and y down
    // An offset is divided by 100 and cut toward zero: -30 gives 0, while -130 gives -1. So the
    // strip less than one cell wide outside the left or top edge still counts as column or row 0,
    // and 250, 150 gives cell 2, 1.
    GridCell cell;
  } points[] = {{-30, 10, {0, 0}},   {-130, 10, {-1, 0}}, {10, -30, {0, 0}},
                {10, -130, {0, -1}}, {250, 150, {2, 1}},  {-130, -130, {-1, -1}}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
    EXPECT_EQ(grid.GetTileGridPosition({left + p.dx, top - p.dy}), p.cell);
  }
}

TEST_F(InventoryScreen, RebuildingAGridKeepsTheHoverHighlight) {
  auto knife = Def<EquipmentData>("knife", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
  Put(Page(ItemType::Equipment), knife, 0, 0);
  Refresh();
  Down(Cell(PageGrid(), 0, 0));
  // The first 20 pixels turn the press into a drag; the next move carries the knife over cell 2,
  // 1, where the highlight is looked up.
  Move(Cell(PageGrid(), 0, 0) + eng::Vector2{20, 0});
  Move(Cell(PageGrid(), 2, 1));
  eng::GameObject* highlight = PageGrid().GetGameObject().FindChild("HighLightBG");
  ASSERT_NE(highlight, nullptr) << "the held knife lights its cells on the page";
  Up(Cell(PageGrid(), 2, 1));
  Refresh();  // clears the grid's views and builds them again
  StepFrames(2);
  // Comparing with the pointer taken before the rebuild shows that the same object survived, not
  // that a new one with the same name replaced it. The two frames before this leave time for a
  // deferred destroy to show.
  EXPECT_EQ(PageGrid().GetGameObject().FindChild("HighLightBG"), highlight);
  EXPECT_FALSE(highlight->IsMarkedForDestroy());
  EXPECT_EQ(PageGrid().Views().size(), 1u);
  ExpectAllAgree();
}

TEST_F(InventoryScreen, StoreAllPutsWhatFitsAndSaysHowManyStayed) {
  // Five single potions meet three free cells, so three are stored and two entries must remain in
  // the bag.
  auto potion = Def<ConsumableItemData>("potion", ItemType::Consumable);
  // Room for three more on the consumable pages (2 pages of 4 x 3).
  auto filler = Def("filler", ItemType::Consumable);
  for (int page = 0; page < 2; ++page) {
    auto& grid = Page(ItemType::Consumable, page);
    // Page 0 keeps three cells open and page 1 none: 9 fillers on the first page and 12 on the
    // second.
    int free = page == 0 ? 3 : 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // With free = 3 the test skips x >= 1 in the last row, leaving cells (1, 2), (2, 2) and
        // (3, 2) empty.
        if (free > 0 && y == 2 && x >= 4 - free) continue;
        Put(grid, filler, x, y);
      }
    }
  }
  std::vector<std::shared_ptr<ItemRuntime>> carried;
  for (int i = 0; i < 5; ++i)
    carried.push_back(Put(manager->BagInventoryData, potion, i % 4, i / 4));
  Refresh();
  Click(*built.storage->storeAllToWarehouseButton);
  // (The toast only shows with a toast panel; its text is the table above.)
  EXPECT_EQ(manager->BagInventoryData->Items().size(), 2u);
  ExpectAllAgree();
}

TEST_F(InventoryScreen, TheValueFollowsADragInTheSameFrameAndReadsCompact) {
  auto gem = Def("gem", ItemType::Equipment, 1, 1, ItemSubType::Weapon, 7750);
  Put(manager->BagInventoryData, gem, 0, 0, false, 2);
  Put(manager->BagInventoryData, gem, 1, 0);
  Refresh();
  // A stack counts with its number of pieces: 2 x 7750 + 7750 = 23250, shown rounded as 23.3K.
  EXPECT_EQ(ValueText(), "总价值: 23.3K");
  // Dragged onto the page: no bag event is raised, the label follows within the frame.
  Down(Cell(BagGrid(), 1, 0));
  Move({Cell(BagGrid(), 1, 0).x + 20, Cell(BagGrid(), 1, 0).y});
  Move(Cell(PageGrid(), 0, 0));
  Up(Cell(PageGrid(), 0, 0));
  // The single gem has left the bag and the stack of two remains, worth 15500. Up steps just one
  // frame, so a label that refreshed later would still show the old sum here.
  EXPECT_EQ(ValueText(), "总价值: 15.5K");
  ExpectAllAgree();
}

// Four stacks of 1000 pieces at 2,000,000,000 come to 8,000,000,000,000, far beyond a 32-bit int;
// one stack alone already exceeds it. The sum must stop at 2,147,483,647, which the label shortens
// to 2.15B.
TEST_F(InventoryScreen, AHugeBagValueSaturatesInsteadOfWrapping) {
  auto gold = Def("bar", ItemType::Miscellaneous, 1, 1, ItemSubType::None, 2'000'000'000);
  for (int x = 0; x < 4; ++x) Put(manager->BagInventoryData, gold, x, 0, false, 1000);
  Refresh();
  EXPECT_EQ(InventoryViewController::ComputeBagTotalValue(manager->BagInventoryData.get()),
            2'147'483'647);
  EXPECT_EQ(ValueText(), "总价值: 2.15B");
}

TEST_F(InventoryScreen, PageButtonsLabelTheFirstPagesAndNextWrapsAroundAll) {
  manager->AddWarehousePages(3);  // five equipment pages, four page buttons
  // The pages were added directly on the manager, so the category is left and chosen again before
  // the buttons are read.
  Click(*built.storage->consumableButton);
  Click(*built.storage->equipmentButton);
  const auto& buttons = built.storage->warehousePageButtons;
  for (int i = 0; i < 4; ++i) {
    auto* label = buttons[i]->GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
    EXPECT_EQ(label->GetText(), "仓库" + std::to_string(i + 1));
    EXPECT_TRUE(buttons[i]->GetGameObject().ActiveSelf());
  }
  EXPECT_FALSE(buttons[0]->Interactable()) << "the shown page cannot be chosen again";
  // Four steps lead from index 0 to index 4, the fifth page, which has no button of its own and is
  // reached only by stepping on. One more step wraps to index 0.
  for (int i = 0; i < 4; ++i) Click(*built.storage->nextPageButton);
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 4);
  EXPECT_EQ(PageGrid().gridData, Page(ItemType::Equipment, 4));
  Click(*built.storage->nextPageButton);
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 0);
  Click(*buttons[2]);
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 2);
  EXPECT_FALSE(buttons[2]->Interactable());
  EXPECT_TRUE(buttons[0]->Interactable());
}

// In this mode the page grid itself is pointed at the bag's data, with its type filter off because
// a bag mixes categories. Leaving the mode must bring back the first equipment page and the
// category buttons.
TEST_F(InventoryScreen, BagOnlyModeShowsTheBagAloneAndBackToTheFirstCategory) {
  InventoryViewController& view = *built.storage;
  view.SetBagOnlyMode(true);
  EXPECT_EQ(PageGrid().gridData, manager->BagInventoryData);
  EXPECT_FALSE(PageGrid().UseItemTypeFilter);
  for (eng::Button* b : {view.equipmentButton.Get(), view.nextPageButton.Get(),
                         view.storeAllToWarehouseButton.Get(), view.sortWarehouseButton.Get()}) {
    EXPECT_FALSE(b->GetGameObject().ActiveSelf()) << b->Name();
  }
  view.SetBagOnlyMode(false);
  EXPECT_EQ(PageGrid().gridData, Page(ItemType::Equipment));
  EXPECT_TRUE(view.equipmentButton->GetGameObject().ActiveSelf());
}

TEST_F(InventoryScreen, ADropOnAGridDestroyedMidDragPutsTheItemBack) {
  auto sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
  auto item = Put(manager->BagInventoryData, sword, 2, 1);
  Refresh();
  // Taken before the grid is destroyed, because the cell's position is worked out from the grid's
  // own rectangle; the release later needs only the point.
  const eng::Vector2 target = Cell(PageGrid(), 1, 1);
  Down(Cell(BagGrid(), 2, 1));
  Move({Cell(BagGrid(), 2, 1).x + 20, Cell(BagGrid(), 2, 1).y});
  Move(target);
  // Confirms that the item is really held, since otherwise finding it at its old cell would prove
  // nothing.
  ASSERT_NE(Controller().SelectedItem(), nullptr);
  GetScene().Destroy(PageGrid().GetGameObject());
  Up(target);
  const auto found = Locate(item, {manager->BagInventoryData.get()});
  EXPECT_EQ(found.x, 2);
  EXPECT_EQ(found.y, 1);
  EXPECT_EQ(Controller().SelectedItem(), nullptr);
  // Only the bag is compared here: ExpectAllAgree would also reach for the page grid, which has
  // just been destroyed.
  EXPECT_TRUE(ViewsAgree(BagGrid()));
}

TEST_F(InventoryScreen, ABagLargerThanTheScreenSaysSoAndMovesNothing) {
  auto sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
  auto item = Put(manager->BagInventoryData, sword, 2, 1);
  // Replaces the level 1 layout with 12 x 8 cells. At 100 units a cell that is 1200 units wide,
  // and the refresh must report it in the log and leave the sword where it lies.
  manager->bagLevelLayouts = {{1, 12, 8}};
  manager->RefreshBagCapacity();
  Step();
  EXPECT_TRUE(log_.ContainsAny("larger than the screen"));
  const auto found = Locate(item, {manager->BagInventoryData.get()});
  EXPECT_EQ(found.x, 2);
  EXPECT_EQ(found.y, 1);
  ExpectAllAgree();
}

// The level of a one-cell item sits in a strip of its own under the icon; a larger item keeps it
// over the icon's lower edge; an item without a level keeps the whole view for its icon. A turned
// item keeps its level upright along the footprint's bottom edge. Pooled views are rebound to
// other items, so each bind lays the view out again.
TEST_F(InventoryScreen, AOneCellItemShowsItsLevelUnderTheIconNotOverIt) {
  auto ring = Def<EquipmentData>("ring", ItemType::Equipment, 1, 1, ItemSubType::Accessory);
  auto vest = Def<EquipmentData>("vest", ItemType::Equipment, 2, 2, ItemSubType::Vest);
  auto gun = Def<EquipmentData>("gun", ItemType::Equipment, 1, 2, ItemSubType::Weapon);
  auto potion = Def<ConsumableItemData>("potion", ItemType::Consumable);
  struct Box {
    float bottom, top, left, right;
  };
  // Takes the smallest and largest coordinates over all corners, because on a turned view corner 0
  // need not be the bottom left one.
  auto box = [](const eng::RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    Box b{c[0].y, c[0].y, c[0].x, c[0].x};
    for (const auto& p : c) {
      b = {std::min(b.bottom, p.y), std::max(b.top, p.y), std::min(b.left, p.x),
           std::max(b.right, p.x)};
    }
    return b;
  };
  // A failed ASSERT returns from this lambda only, so the remaining cells are still checked.
  auto check = [&](int x, int y) {
    Item* view = BagGrid().GetItem(x, y);
    ASSERT_NE(view, nullptr);
    const std::string id = view->itemData()->id + (view->rotated() ? " turned" : "");
    // True just for the ring. The potion also covers one cell, but without a level it needs no
    // strip, so its icon is held to the same 8 unit margins as that of a larger item.
    const bool oneCell = view->itemData()->id == "ring";
    const Box whole = box(view->Rect());
    const Box icon = box(view->iconImg->GetRectTransform());
    const Box level = box(view->requiredLevelText->GetRectTransform());
    // World size of one layout unit: the 2 x 2 vest is 200 units high, so its height is divided by
    // 100 x 2. Margins below are multiples of it and hold at any canvas scale.
    const float unit = (whole.top - whole.bottom) / (100.f * view->HEIGHT());
    EXPECT_NEAR(icon.top, whole.top - (oneCell ? 5 : 8) * unit, 0.01f) << id;
    if (oneCell) {
      EXPECT_LE(level.top, icon.bottom + 0.01f) << id << ": the level strip reaches into the icon";
      // Of the ring's 100 units, 5 go to the top margin and 32 to the level strip, so the icon can
      // take at most 63; it must keep more than 60.
      EXPECT_GT(icon.top - icon.bottom, 0.6f * (whole.top - whole.bottom)) << "icon kept large";
    } else {
      EXPECT_NEAR(icon.bottom, whole.bottom + 8 * unit, 0.01f) << id << ": the icon fills";
    }
    const bool levelled = view->itemData()->id != "potion";
    EXPECT_EQ(view->requiredLevelText->GetGameObject().ActiveSelf(), levelled) << id;
    if (!levelled) return;
    EXPECT_EQ(view->requiredLevelText->FontSize(), oneCell ? 22 : 26) << id;
    EXPECT_NEAR(level.top - level.bottom, (oneCell ? 32 : 44) * unit, 0.01f) << id << ": upright";
    EXPECT_NEAR(level.bottom, whole.bottom + (oneCell ? 0 : 4) * unit, 0.01f) << id;
    EXPECT_GE(level.left, whole.left) << id;
    EXPECT_LE(level.right, whole.right) << id;
  };
  auto& bag = manager->BagInventoryData;
  // The five items fit the 4 x 3 bag without overlap: the vest covers columns 1 and 2 of the top
  // two rows, and the turned gun lies flat over (0, 2) and (1, 2).
  Put(bag, ring, 0, 0);
  Put(bag, vest, 1, 0);
  Put(bag, potion, 3, 0);
  Put(bag, ring, 3, 1, true);
  Put(bag, gun, 0, 2, true);
  Refresh();
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {3, 0}, {3, 1}, {0, 2}}) check(x, y);

  // Emptied and filled the other way round: the views come back from the pool.
  while (!bag->Items().empty()) bag->RemoveItemData(bag->Items().front());
  // Now the vest is turned while the ring and gun stand upright, so a reused view that kept its
  // earlier layout or turn would fail the same checks.
  Put(bag, vest, 0, 0, true);
  Put(bag, potion, 2, 0);
  Put(bag, ring, 3, 0);
  Put(bag, gun, 2, 1);
  Refresh();
  for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {3, 0}, {2, 1}}) check(x, y);
  ExpectAllAgree();
}

}  // namespace
}  // namespace itemscreens
