/*
 * Checks the item card: where it is placed beside an item, what it says, and which actions it
 * offers and carries out. Placement is tested as a plain calculation over a table, without a
 * scene. The other tests put an item into the bag, refresh, tap its cell to open the card and then
 * read its labels or click its buttons. What the card offers depends on where the inventory lies:
 * alone, inside a preview host, or inside a character screen, so those tests move the inventory
 * panel under another object before tapping.
 */
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/ItemPreviewHost.h"
#include "game/UI/SlideAnimatedPanel.h"
#include "tests/game/Characters/CharacterTestKit.h"
#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

// One row of the placement table: the item's rectangle, the card's size and the expected centre of
// the card, all in canvas units with y up.
struct PlaceCase {
  const char* name;
  eng::Rect item;
  eng::Vector2 card;
  eng::Vector2 expected;
};

class CardPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CardPlacement, OpensOnTheRoomiestFittingSideInsideTheCanvas) {
  const PlaceCase& c = GetParam();
  // The canvas is centred on the origin, spanning -540 to 540 across and -960 to 960 upward. The
  // last argument of PlaceBeside is the gap between item and card.
  const eng::Rect canvas{-540, -960, 1080, 1920};
  const eng::Vector2 at = ItemDescPanel::PlaceBeside(c.item, c.card, canvas, 12);
  EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.name;
  EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.name;
}

// Worked for the first row: the item spans x 440 to 540, leaving 980 units on its left, more than
// on any other side. The card's centre is then 440 less the gap of 12 less half its width of 150,
// so 278, and level with the item's centre at 50. In the third row 1260 units lie below, too few
// for a height of 1400; the card is wider than the canvas as well, so it ends up against the left
// and bottom edges.
INSTANTIATE_TEST_SUITE_P(
    Table, CardPlacement,
    ::testing::Values(
        // At the right edge, room on the left: opens left of the item.
        PlaceCase{"right_edge", {440, 0, 100, 100}, {300, 200}, {440 - 12 - 150, 50}},
        // Equal room left and right (and less above and below than either): right wins.
        PlaceCase{"equal_sides", {-50, -900, 100, 1800}, {300, 200}, {50 + 12 + 150, 0}},
        // Nothing fits: the largest room (below), then clamped inside on both axes.
        PlaceCase{"nothing_fits", {-500, 300, 1000, 600}, {1200, 1400}, {-540 + 600, -960 + 700}},
        // Above is the roomiest fitting side.
        PlaceCase{"above", {-540, -960, 1080, 300}, {300, 200}, {0, -660 + 12 + 100}}),
    [](const auto& info) { return std::string(info.param.name); });

class ItemCard : public ItemScreensFixture {
 protected:
  // A failed ASSERT here ends only this helper; the calling test goes on.
  void Open(ItemGrid& grid, int x, int y) {
    Tap(Cell(grid, x, y));
    ASSERT_TRUE(Card().GetGameObject().ActiveSelf());
  }
};

TEST_F(ItemCard, EquipmentShowsBaseLinesColouredAffixesAndFreeSlots) {
  auto sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 2, ItemSubType::Weapon);
  sword->rarity = Rarity::Rare;
  sword->manaCostPerShot = 2.5f;
  sword->StatBonuses = {{StatType::Attack, 5, StatModType::Flat},
                        {StatType::AttackRange, 1.5f, StatModType::Flat}};
  // Put makes an EquipItemRuntime for EquipmentData, so the cast succeeds and gives access to the
  // affixes.
  auto runtime =
      std::dynamic_pointer_cast<EquipItemRuntime>(Put(manager->BagInventoryData, sword, 0, 0));
  std::string reason;
  ASSERT_TRUE(runtime->TryAddAffix(StatType::Defense, 3, StatModType::Flat, reason));
  Refresh();
  Open(BagGrid(), 0, 0);
  const std::string text = Card().ItemDescText->GetText();
  // Looks for the colour tag rather than the affix's wording, so the check holds whatever text the
  // affix line uses.
  EXPECT_NE(text.find("<color=#F2BF40FF>"), std::string::npos) << text;
  // Rare: two slots, one filled, one free; the range line is left to the weapon label.
  EXPECT_EQ(text.find("空"), text.rfind("空")) << text;
  // Needed beside the check above: first and last position are also equal when the mark does not
  // occur at all.
  EXPECT_NE(text.find("空"), std::string::npos) << text;
  // The mana cost of 2.5 is shown without its fraction, as 2.
  EXPECT_EQ(Card().ItemWeaponStatsText->GetText(), "耗能2  距离3");
  EXPECT_EQ(Card().ItemTypeText->GetText(), "装备 武器  需要lv1");
  EXPECT_EQ(Card().ItemRarityText->GetText(), "稀有");
  EXPECT_TRUE(Card().upgradeButton->GetGameObject().ActiveSelf());
  EXPECT_TRUE(Card().sellButton->GetGameObject().ActiveSelf());
  EXPECT_FALSE(Card().useButton->GetGameObject().ActiveSelf()) << "no character screen";
}

// The price is paid per entry, not per piece: a stack of three gems at 10 brings 10, not 30.
TEST_F(ItemCard, SellingAStackPaysThePriceOnceAndRemovesTheEntry) {
  auto gem = Def("gem", ItemType::Miscellaneous, 1, 1, ItemSubType::None, 10);
  auto stack = Put(manager->BagInventoryData, gem, 1, 0, false, 3);
  auto free = Def("pebble", ItemType::Miscellaneous, 1, 1, ItemSubType::None, 0);
  auto pebble = Put(manager->BagInventoryData, free, 2, 0);
  Refresh();
  // The queue's length before the sale is the baseline; exactly one more view must be queued
  // afterwards, so a view returned twice would show up.
  const int pooled = pools->QueuedCount("Item");
  Open(BagGrid(), 1, 0);
  Click(*Card().sellButton);
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 10);
  EXPECT_EQ(Locate(stack, {manager->BagInventoryData.get()}).grid, nullptr);
  EXPECT_EQ(pools->QueuedCount("Item"), pooled + 1) << "the view went back to the pool";
  EXPECT_TRUE(log_.ContainsAny("gem已出售，获得10金额。"));
  EXPECT_FALSE(Card().GetGameObject().ActiveSelf());

  StepFor(1);
  // An item priced at 0 can be sold too: the message names 0 and the wallet stays at 10.
  Open(BagGrid(), 2, 0);
  Click(*Card().sellButton);
  EXPECT_TRUE(log_.ContainsAny("pebble已出售，获得0金额。"));
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 10);
  ExpectAllAgree();
}

TEST_F(ItemCard, ASaleTheWalletRefusesKeepsTheItem) {
  // With the wallet already at its cap of 1,000,000 the 10 gold cannot be added. The sale must
  // then leave the item in its cell and log no success message.
  wallet->Set(ResourceType::Gold, goldCap);
  auto gem = Def("gem", ItemType::Miscellaneous, 1, 1, ItemSubType::None, 10);
  auto item = Put(manager->BagInventoryData, gem, 1, 0);
  Refresh();
  Open(BagGrid(), 1, 0);
  Click(*Card().sellButton);
  EXPECT_EQ(wallet->Get(ResourceType::Gold), goldCap);
  const auto found = Locate(item, {manager->BagInventoryData.get()});
  EXPECT_EQ(found.x, 1);
  EXPECT_FALSE(log_.ContainsAny("已出售"));
  ExpectAllAgree();
}

TEST_F(ItemCard, APreviewHostShowsNoActions) {
  // Both a panel and a preview host, so the card can recognise it among the objects above the
  // inventory view.
  struct Preview : SlideAnimatedPanel, ItemPreviewHost {
    using SlideAnimatedPanel::SlideAnimatedPanel;
  };
  eng::GameObject& host = GetScene().CreateUIObject("Loot", *base);
  host.AddComponent<Preview>(uiManager).hideOnStart = false;
  // Moves the whole inventory panel under the host, which puts the host above the grids that the
  // taps land on.
  built.inventoryPanel->GetTransform().SetParent(&host.GetTransform(), false);
  auto sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
  sword->rarity = Rarity::Epic;
  Put(manager->BagInventoryData, sword, 0, 0);
  Refresh();
  // The nearest panel above the view is the inventory panel, which lies inside the preview.
  Open(BagGrid(), 0, 0);
  EXPECT_TRUE(Card().IsReadOnlyPreview());
  // All four actions are hidden, unlike on a read-only character screen, which still offers use.
  for (auto* b : {Card().upgradeButton.Get(), Card().sellButton.Get(), Card().collectButton.Get(),
                  Card().useButton.Get()}) {
    EXPECT_FALSE(b->GetGameObject().ActiveSelf()) << b->Name();
  }
}

class CardOnCharacterScreen : public ItemScreensFixture {
 protected:
  void SetUp() override {
    // Must run first: the character screen is built from the UI manager, the base layer and the
    // inventory panel that the fixture creates.
    ItemScreensFixture::SetUp();
    screen = &MakeCharacterScreen();
    hero = testkit::Kit::Runtime(kit_.Template("hero"), 5);
    screen->character = hero;
    potion = Def<ConsumableItemData>("potion", ItemType::Consumable);
    // Heals 30, so using it has an effect only on a hero who has lost health.
    potion->effects.push_back({ConsumableEffectType::Heal, 30});
    Step();
  }
  // Supplies the hero's template and runtime; the inherited kit without the underscore builds UI
  // objects.
  testkit::Kit kit_;
  CharacterAttributePanel* screen = nullptr;
  std::shared_ptr<CharacterRuntime> hero;
  std::shared_ptr<ConsumableItemData> potion;
};

TEST_F(CardOnCharacterScreen, UsingTheLastPieceRemovesItAndItsViewOnce) {
  // Without damage the heal would have nothing to do and the potion would not be spent.
  hero->TakeDamage(50.f);
  const float before = hero->Stats()->CurrentHealth;
  auto last = Put(manager->BagInventoryData, potion, 0, 0);
  // A second entry with the same definition shows that the used piece is found by its own runtime,
  // not by its item type.
  auto other = Put(manager->BagInventoryData, potion, 1, 0);
  Refresh();
  int refreshed = 0;
  // Counts the event over the whole use, so a second notification for the same click would fail
  // the test.
  screen->OnWeaponChanged.Add([&] { ++refreshed; });
  Tap(Cell(BagGrid(), 0, 0));
  ASSERT_TRUE(Card().useButton->GetGameObject().ActiveSelf());
  Click(*Card().useButton);
  EXPECT_GT(hero->Stats()->CurrentHealth, before);
  EXPECT_EQ(Locate(last, {manager->BagInventoryData.get()}).grid, nullptr);
  EXPECT_EQ(Locate(other, {manager->BagInventoryData.get()}).x, 1) << "the other piece stays";
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(log_.ContainsAny("potion已使用。"));
  ExpectAllAgree();
}

TEST_F(CardOnCharacterScreen, AUseWithoutEffectSpendsNothing) {
  // Full health: the heal has nothing to do.
  auto item = Put(manager->BagInventoryData, potion, 0, 0, false, 2);
  Refresh();
  Tap(Cell(BagGrid(), 0, 0));
  Click(*Card().useButton);
  // The stack keeps both pieces and its cell, because a use that changes nothing must cost
  // nothing.
  EXPECT_EQ(item->Count(), 2);
  EXPECT_EQ(Locate(item, {manager->BagInventoryData.get()}).x, 0);
  ExpectAllAgree();
}

TEST_F(CardOnCharacterScreen, AReadOnlyScreenKeepsUseButHidesSale) {
  screen->readOnlyMode = true;
  Put(manager->BagInventoryData, potion, 0, 0);
  Refresh();
  Tap(Cell(BagGrid(), 0, 0));
  EXPECT_TRUE(Card().useButton->GetGameObject().ActiveSelf());
  EXPECT_FALSE(Card().sellButton->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace itemscreens
