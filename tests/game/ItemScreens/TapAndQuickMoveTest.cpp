/*
 * Plays taps, drags and double taps on the item screens and checks where the item ends and what
 * the screen then shows. One set-up has a single sword in the bag; a table of double-tap modes
 * reuses it, and another set-up adds a character with a weapon slot. A test puts a runtime into
 * grid data, has the views rebuilt, sends pointer input, then finds that same runtime again by
 * pointer. The time stepped between two taps decides whether they form a pair.
 */
#include "game/Characters/CharacterRuntime.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipSlot.h"
#include "tests/game/Characters/CharacterTestKit.h"
#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

class Taps : public ItemScreensFixture {
 protected:
  void SetUp() override {
    ItemScreensFixture::SetUp();
    sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
    runtime = Put(manager->BagInventoryData, sword, 1, 1);
    Refresh();
  }
  // Press, move by `pixels`, release.
  void PressMoveRelease(eng::Vector2 at, float pixels) {
    Down(at);
    Move({at.x + pixels, at.y});
    Up({at.x + pixels, at.y});
  }
  std::shared_ptr<EquipmentData> sword;
  std::shared_ptr<ItemRuntime> runtime;
};

TEST_F(Taps, ElevenPixelsIsATapTwelveIsADrag) {
  const eng::Vector2 at = Cell(BagGrid(), 1, 1);
  PressMoveRelease(at, 11);
  EXPECT_TRUE(Card().GetGameObject().ActiveSelf()) << "a tap opens the card";
  EXPECT_EQ(Card().ShowingItem(), BagGrid().GetItem(1, 1));

  // One second is well past the 0.35 s that the next test shows to be too slow for a pair, so the
  // press below starts a new gesture.
  StepFor(1);
  Down(at);
  Move({at.x + 12, at.y});
  EXPECT_NE(Controller().SelectedItem(), nullptr) << "12 pixels picks the item up";
  EXPECT_FALSE(Card().GetGameObject().ActiveSelf()) << "a drag start hides the card";
  Up({at.x + 12, at.y});
  EXPECT_EQ(Locate(runtime, {manager->BagInventoryData.get()}).x, 1);
  ExpectAllAgree();
}

TEST_F(Taps, TwoTapsWithinThresholdMoveTheItemTwoSlowTapsToggleTheCard) {
  const eng::Vector2 at = Cell(BagGrid(), 1, 1);
  Tap(at);
  StepFor(0.35f);
  Tap(at);
  EXPECT_FALSE(Card().GetGameObject().ActiveSelf()) << "the second slow tap closes the card";
  EXPECT_EQ(Locate(runtime, {manager->BagInventoryData.get()}).grid,
            manager->BagInventoryData.get());

  // This pause keeps the slow tap above from pairing with the next one, so the two taps 0.2 s
  // apart are the pair under test.
  StepFor(0.5f);
  Tap(at);
  StepFor(0.2f);
  Tap(at);
  const auto found =
      Locate(runtime, {manager->BagInventoryData.get(), Page(ItemType::Equipment).get()});
  EXPECT_EQ(found.grid, Page(ItemType::Equipment).get()) << "double tap sends it to the warehouse";
  EXPECT_FALSE(Card().GetGameObject().ActiveSelf());
  ExpectAllAgree();
}

TEST_F(Taps, ATapOnAFreeCellHidesTheCardAndForgetsTheTap) {
  const eng::Vector2 at = Cell(BagGrid(), 1, 1);
  Tap(at);
  ASSERT_TRUE(Card().GetGameObject().ActiveSelf());
  Tap(Cell(BagGrid(), 3, 2));
  EXPECT_FALSE(Card().GetGameObject().ActiveSelf());
  Tap(at);  // within 0.3 s of the first tap on the item, but the tap was forgotten
  EXPECT_TRUE(Card().GetGameObject().ActiveSelf());
  // Had the first tap been remembered, this one would have completed a pair and sent the sword to
  // the warehouse page.
  EXPECT_EQ(Locate(runtime, {manager->BagInventoryData.get()}).grid,
            manager->BagInventoryData.get());
}

// One row of the route table. The name also becomes the test's suffix, so it must be unique and
// made of letters, digits and underscores.
struct RouteCase {
  const char* name;
  BagDoubleClickTargetMode mode;
  bool fromBag;
  // Where the item should end: 0 bag, 1 warehouse page.
  int expected;
};

class DoubleTapRoutes : public Taps, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DoubleTapRoutes, SendTheItemWhereTheScreenSays) {
  const RouteCase& c = GetParam();
  built.storage->bagDoubleClickTarget = c.mode;
  if (!c.fromBag) {
    // Start from the warehouse page instead.
    ItemGrid& bag = BagGrid();
    Drag(Cell(bag, 1, 1), Cell(PageGrid(), 0, 0));
    ASSERT_EQ(Locate(runtime, {Page(ItemType::Equipment).get()}).grid,
              Page(ItemType::Equipment).get());
    StepFor(1);
  }
  ItemGrid& from = c.fromBag ? BagGrid() : PageGrid();
  const eng::Vector2 at = c.fromBag ? Cell(from, 1, 1) : Cell(from, 0, 0);
  Tap(at);
  StepFor(0.1f);
  Tap(at);
  const auto found =
      Locate(runtime, {manager->BagInventoryData.get(), Page(ItemType::Equipment).get()});
  // For example, bag_to_primary_grid starts in the bag and expects 1, the page, while
  // primary_grid_back_to_bag starts on the page and expects 0. For the disabled row, 0 means that
  // the sword stayed where it was.
  EXPECT_EQ(found.grid,
            c.expected == 0 ? manager->BagInventoryData.get() : Page(ItemType::Equipment).get())
      << c.name;
  ExpectAllAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoubleTapRoutes,
    ::testing::Values(
        RouteCase{"bag_to_warehouse", BagDoubleClickTargetMode::Warehouse, true, 1},
        RouteCase{"disabled", BagDoubleClickTargetMode::Disabled, true, 0},
        RouteCase{"bag_to_primary_grid", BagDoubleClickTargetMode::PrimaryGrid, true, 1},
        RouteCase{"primary_grid_back_to_bag", BagDoubleClickTargetMode::PrimaryGrid, false, 0},
        RouteCase{"warehouse_page_to_bag", BagDoubleClickTargetMode::Warehouse, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A character screen with a weapon slot beside the storage view.
class EquipSlots : public ItemScreensFixture {
 protected:
  void SetUp() override {
    ItemScreensFixture::SetUp();
    screen = &MakeCharacterScreen();
    // The slot is built after the storage, so it draws on top of it.
    slot = &ItemScreens::BuildEquipSlot(GetScene(), *kit, screen->GetGameObject(), "WeaponSlot",
                                        {350, 300}, 1, 3, ItemSubType::Weapon, *screen);
    screen->weaponEquipSlot = slot;
    HandOverServices();
    hero = testkit::Kit::Runtime(kit_.Template("hero"), 5);
    screen->character = hero;
    swordA = Def<EquipmentData>("swordA", ItemType::Equipment, 1, 2, ItemSubType::Weapon);
    swordB = Def<EquipmentData>("swordB", ItemType::Equipment, 1, 3, ItemSubType::Weapon);
    heavy = Def<EquipmentData>("heavy", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
    // Level 9 is what gets this sword refused in the level test; the test of a swap that does not
    // fit lowers it to 1, so that room alone decides.
    heavy->requiredLevel = 9;
    potion = Def<ConsumableItemData>("potion", ItemType::Consumable);
    Step();
  }
  // Dresses the hero without a gesture. Slot data, hero and views are all brought up to date
  // because ExpectSlotAgrees compares them. Each call replaces `worn`. A failed ASSERT here leaves
  // this helper, not the test that called it.
  void Equip(const std::shared_ptr<EquipmentData>& data) {
    worn = std::make_shared<EquipItemRuntime>(data, 1);
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = worn;
    ASSERT_TRUE(slot->gridData->AddItemData(entry, 0, 0));
    hero->AddEquipment(worn);
    slot->BuildFromData(slot->gridData);
    Step();
  }
  // Compares by pointer, so another runtime made from the same sword does not count.
  bool Wears(const std::shared_ptr<ItemRuntime>& r) const {
    for (const auto& e : hero->Equipments()) {
      if (e == r) return true;
    }
    return false;
  }
  void ExpectSlotAgrees() {
    EXPECT_TRUE(GridInvariantHolds(*slot->gridData));
    EXPECT_TRUE(ViewsAgree(*slot));
    // What the slot shows is what the character wears.
    std::vector<std::shared_ptr<ItemRuntime>> shown;
    for (const auto& entry : slot->gridData->Items()) shown.push_back(entry->itemRuntime);
    // Equal counts, with each shown piece worn, make both sets the same as long as the slot lists
    // no piece twice. The hero may therefore wear nothing outside this slot.
    ASSERT_EQ(shown.size(), hero->Equipments().size());
    for (const auto& r : shown) EXPECT_TRUE(Wears(r));
  }

  testkit::Kit kit_;
  CharacterAttributePanel* screen = nullptr;
  EquipSlot* slot = nullptr;
  std::shared_ptr<CharacterRuntime> hero;
  std::shared_ptr<EquipmentData> swordA, swordB, heavy;
  std::shared_ptr<ConsumableItemData> potion;
  std::shared_ptr<EquipItemRuntime> worn;
};

TEST_F(EquipSlots, DroppingASwordEquipsItAndTheWornOneGoesToTheBag) {
  Equip(swordA);
  auto held = Put(manager->BagInventoryData, swordB, 0, 0);
  Refresh();
  // swordB fills the whole 1 x 3 slot, so the 1 x 2 swordA cannot stay beside it and has to be
  // moved out.
  Drag(Footprint(BagGrid(), 0, 0, 1, 3), Footprint(*slot, 0, 0, 1, 3));
  EXPECT_TRUE(Wears(held));
  EXPECT_FALSE(Wears(worn));
  EXPECT_EQ(Locate(worn, {manager->BagInventoryData.get()}).grid, manager->BagInventoryData.get());
  ExpectSlotAgrees();
  ExpectAllAgree();
}

TEST_F(EquipSlots, WrongKindAndTooHighLevelAreRefusedAndTheWornPieceStays) {
  Equip(swordA);
  auto drink = Put(manager->BagInventoryData, potion, 0, 0);
  auto tooHeavy = Put(manager->BagInventoryData, heavy, 1, 0);
  Refresh();
  Drag(Cell(BagGrid(), 0, 0), Cell(*slot, 0, 0));
  EXPECT_EQ(Locate(drink, {manager->BagInventoryData.get()}).x, 0);
  // swordA covers rows 0 and 1 of the slot, so row 2 is free and this 1 x 1 sword would fit: its
  // required level is what stops it.
  Drag(Cell(BagGrid(), 1, 0), Cell(*slot, 0, 2));
  EXPECT_EQ(Locate(tooHeavy, {manager->BagInventoryData.get()}).x, 1);
  EXPECT_TRUE(Wears(worn));
  EXPECT_TRUE(log_.ContainsAny("角色等级不足，需要9级。"));
  ExpectSlotAgrees();
  ExpectAllAgree();
}

TEST_F(EquipSlots, DraggingOutTakesOffAndAFailedDropPutsItBackOn) {
  Equip(swordA);
  Down(Footprint(*slot, 0, 0, 1, 2));
  Move({Footprint(*slot, 0, 0, 1, 2).x + 20, Footprint(*slot, 0, 0, 1, 2).y});
  EXPECT_FALSE(Wears(worn)) << "picking it up takes it off at once";
  Move({540, 1900});
  Up({540, 1900});
  EXPECT_TRUE(Wears(worn)) << "returned to the slot, worn again";
  ExpectSlotAgrees();
}

TEST_F(EquipSlots, ADisplacedPieceTheOriginSlotCannotTakeFailsTheWholeDrop) {
  Equip(swordA);
  // A potion on the warehouse? No: the page shows equipment; use the bag as the target.
  auto drink = Put(manager->BagInventoryData, potion, 0, 0);
  Refresh();
  // The sword, dragged from the slot onto the potion, would send the potion into the slot.
  Drag(Footprint(*slot, 0, 0, 1, 2), Footprint(BagGrid(), 0, 0, 1, 2));
  // The sword would cover bag cells (0, 0) and (0, 1), and so the potion, which a weapon slot
  // cannot take in exchange. Neither item may change place.
  EXPECT_EQ(Locate(drink, {manager->BagInventoryData.get()}).x, 0);
  EXPECT_TRUE(Wears(worn));
  ExpectSlotAgrees();
  ExpectAllAgree();
}

TEST_F(EquipSlots, DoubleTapEquipsAndSwapsTheWornPieceToTheTappedCell) {
  Equip(swordA);

  auto tapped = Put(manager->BagInventoryData, swordB, 2, 0);
  Refresh();
  Tap(Cell(BagGrid(), 2, 0));
  StepFor(0.1f);
  Tap(Cell(BagGrid(), 2, 0));
  EXPECT_TRUE(Wears(tapped));
  // swordB frees rows 0 to 2 of column 2 and swordA needs rows 0 and 1, so the worn piece fits at
  // the very cell that was tapped.
  const auto found = Locate(worn, {manager->BagInventoryData.get()});
  EXPECT_EQ(found.x, 2);
  EXPECT_EQ(found.y, 0);
  ExpectSlotAgrees();
  ExpectAllAgree();
}

TEST_F(EquipSlots, DoubleTapSwapThatDoesNotFitChangesNothing) {
  // The worn piece is 3 tall; under the tapped 1 x 1 lies a potion that it would cover wholly.
  Equip(swordB);
  // With the level met, room is the hurdle: swordB needs rows 0 to 2 of column 0, the tapped sword
  // frees row 0, but the potion still holds row 1.
  heavy->requiredLevel = 1;
  auto tapped = Put(manager->BagInventoryData, heavy, 0, 0);
  auto below = Put(manager->BagInventoryData, potion, 0, 1);
  Refresh();
  Tap(Cell(BagGrid(), 0, 0));
  StepFor(0.1f);
  Tap(Cell(BagGrid(), 0, 0));
  EXPECT_TRUE(Wears(worn));
  EXPECT_FALSE(Wears(tapped));
  EXPECT_EQ(Locate(tapped, {manager->BagInventoryData.get()}).y, 0);
  EXPECT_EQ(Locate(below, {manager->BagInventoryData.get()}).y, 1);
  ExpectSlotAgrees();
  ExpectAllAgree();
}

TEST_F(EquipSlots, DoubleTapInTheSlotMovesThePieceToStorage) {
  Equip(swordA);
  built.storage->inventoryGrid->BuildFromData(manager->BagInventoryData);
  Tap(Cell(*slot, 0, 0));
  StepFor(0.1f);
  Tap(Cell(*slot, 0, 0));
  EXPECT_FALSE(Wears(worn));
  // A double tap in the slot leads to the bag here, not to the warehouse page.
  EXPECT_EQ(Locate(worn, {manager->BagInventoryData.get()}).grid, manager->BagInventoryData.get());
  ExpectSlotAgrees();
}

}  // namespace
}  // namespace itemscreens
