/*
 * Plays the equipment forge through taps, drags and button presses, and checks gold, affixes and
 * where each stone ends up. The fixture opens the forge on a legendary sword with two stones
 * waiting on the miscellaneous page. A test sets the gold it needs, drops stones into the forge's
 * own grid, presses Upgrade and steps time until the dissolve effect is over. The focus is on
 * interruptions, such as a second press, a drag or a close during the effect, where a paid stone
 * must be spent exactly once and no other stone may be lost.
 */
#include <algorithm>

#include "engine/core/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/UI/Items/EquipAffixRowUI.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

// The forge opened the player's way: tap the sword on the equipment page, press Upgrade; stones
// are dragged in from the miscellaneous page.
class Forge : public ItemScreensFixture {
 protected:
  // The order matters: the items are placed before Refresh so the screen shows them, and the sword
  // is tapped while the equipment page is up. Only once the forge is open does the view switch to
  // the miscellaneous page, where the stones can be dragged.
  void SetUp() override {
    ItemScreensFixture::SetUp();
    pool = std::make_shared<AffixPoolSO>();
    AffixDefinition attack;
    // Equal bounds leave the roll a single possible value.
    attack.minValue = attack.maxValue = 3;
    attack.minRarity = Rarity::Common;
    pool->affixes.push_back(attack);
    sword = Def<EquipmentData>("sword", ItemType::Equipment, 1, 1, ItemSubType::Weapon);
    sword->rarity = Rarity::Legendary;
    stoneData = Def<UpgradeStoneData>("stone", ItemType::Miscellaneous);
    stoneData->rarity = Rarity::Rare;
    stoneData->affixPool.Set(pool);
    // Put returns the base runtime type. The cast gives the tests access to Affixes, and would
    // yield null if the sword's runtime were not an equipment one.
    equip =
        std::dynamic_pointer_cast<EquipItemRuntime>(Put(Page(ItemType::Equipment), sword, 0, 0));
    stoneA = Put(Page(ItemType::Miscellaneous), stoneData, 0, 0);
    stoneB = Put(Page(ItemType::Miscellaneous), stoneData, 1, 0);
    Refresh();
    Tap(Cell(PageGrid(), 0, 0));
    Click(*Card().upgradeButton);
    StepFor(0.6f);
    forge = built.forge;
    ASSERT_TRUE(forge->GetGameObject().ActiveSelf());
    ASSERT_EQ(forge->EquipRuntime(), equip);
    Click(*built.storage->miscellaneousButton);
  }
  ItemGrid& Stones() { return *forge->stoneItemGrid; }
  // The same column is used on both sides, so stoneA from column 0 lands in slot 0 and stoneB from
  // column 1 in slot 1.
  void DropStone(int pageX) { Drag(Cell(PageGrid(), pageX, 0), Cell(Stones(), pageX, 0)); }
  int64_t Gold() const { return wallet->Get(ResourceType::Gold); }
  // A row counts as visible when its canvas group blocks raycasts, that is, when it can receive
  // touches.
  int VisibleRows() const {
    int n = 0;
    for (const auto& row : forge->Rows()) {
      if (row && row->canvasGroup && row->canvasGroup->BlocksRaycasts()) ++n;
    }
    return n;
  }
  // Locate gives a null grid when the runtime is not found, which turns into false here.
  bool InSlot(const std::shared_ptr<ItemRuntime>& r) {
    return Locate(r, {Stones().gridData.get()}).grid;
  }
  // Looks in every place a returned stone may go: both miscellaneous pages and the bag. A stone
  // that is neither here nor in a slot has been spent.
  bool Stored(const std::shared_ptr<ItemRuntime>& r) {
    return Locate(r, {Page(ItemType::Miscellaneous).get(), Page(ItemType::Miscellaneous, 1).get(),
                      manager->BagInventoryData.get()})
        .grid;
  }

  std::shared_ptr<AffixPoolSO> pool;
  std::shared_ptr<EquipmentData> sword;
  std::shared_ptr<UpgradeStoneData> stoneData;
  std::shared_ptr<EquipItemRuntime> equip;
  std::shared_ptr<ItemRuntime> stoneA, stoneB;
  EquipUpgradePanel* forge = nullptr;
};

TEST_F(Forge, ForgeThenClearSpendGoldAndOneStoneEachTime) {
  // A forge costs 100 and clearing an affix 50, so 150 runs down to 50 and then to 0. The second
  // forge therefore fails for lack of gold, although stoneB is still in its slot.
  wallet->Set(ResourceType::Gold, 150);
  EXPECT_EQ(VisibleRows(), 4) << "a legendary piece shows four free slots";
  DropStone(0);
  DropStone(1);
  ASSERT_TRUE(InSlot(stoneA));
  ASSERT_TRUE(InSlot(stoneB));

  Click(*forge->upgradeButton);
  // The press only starts the forge. The results are checked after half a second of stepping, when
  // the effect has finished.
  EXPECT_TRUE(forge->IsForging());
  StepFor(0.5f);
  EXPECT_FALSE(forge->IsForging());
  EXPECT_EQ(Gold(), 50);
  ASSERT_EQ(equip->Affixes().size(), 1u);
  EXPECT_FALSE(InSlot(stoneA)) << "the first stone is spent";
  EXPECT_TRUE(InSlot(stoneB));
  EXPECT_TRUE(log_.ContainsAny("铸造成功。"));
  EXPECT_EQ(VisibleRows(), 4);
  EXPECT_EQ(forge->Rows()[0]->BoundAffixId(), equip->Affixes()[0]->affixId);
  EXPECT_EQ(forge->Rows()[0]->affixText->MaxVisibleCharacters(), -1) << "typed in to the end";

  Click(*forge->Rows()[0]->clearButton);
  EXPECT_EQ(Gold(), 0);
  EXPECT_TRUE(equip->Affixes().empty());
  EXPECT_TRUE(log_.ContainsAny("词条已移除。"));

  Click(*forge->upgradeButton);
  StepFor(0.5f);
  EXPECT_TRUE(log_.ContainsAny("金币不足。"));
  EXPECT_TRUE(InSlot(stoneB)) << "nothing spent";
  EXPECT_TRUE(equip->Affixes().empty());
  ExpectAllAgree();
}

TEST_F(Forge, WithoutCurvesTheStoneFadesAndShrinksLinearly) {
  wallet->Set(ResourceType::Gold, 1000);
  // Empty curves make the effect fall back to its linear formulas. The duration is set as well, so
  // that the frame count below maps to a known progress.
  forge->stoneConsumeAlphaCurve = eng::AnimationCurve();
  forge->stoneConsumeScaleCurve = eng::AnimationCurve();
  forge->stoneConsumeDuration = 0.5f;
  DropStone(0);
  Item* stone = Stones().GetItem(0, 0);
  ASSERT_NE(stone, nullptr);
  ASSERT_TRUE(stone->iconImg);
  // The starting scale is read before the press, because the expected shrink is relative to it.
  const float scale = stone->GetTransform().LocalScale().x;
  Click(*forge->upgradeButton);
  ASSERT_TRUE(forge->IsForging());
  StepFrames(15);  // a quarter second of the half-second effect, give or take a frame
  // Despite its name, t holds the alpha that was read, so progress is 1 - t. Halfway, alpha is 0.5
  // and the scale is 1 - 0.2 * 0.5 = 0.9 of the start. Taking progress from the measured alpha
  // keeps the tight scale check independent of a frame more or less.
  const float t = stone->iconImg->GetColor().a;
  EXPECT_NEAR(t, 0.5f, 0.05f) << "alpha is 1 - t";
  EXPECT_NEAR(stone->GetTransform().LocalScale().x, scale * (1 - 0.2f * (1 - t)), 1e-4f)
      << "scale is 1 - 0.2 t";
  StepFor(0.5f);
  EXPECT_FALSE(forge->IsForging());
  EXPECT_EQ(equip->Affixes().size(), 1u);
}

TEST_F(Forge, TwoQuickPressesForgeOnce) {
  wallet->Set(ResourceType::Gold, 1000);
  DropStone(0);
  DropStone(1);
  Click(*forge->upgradeButton);
  // Arrives while the first forge is still running and must have no effect: one price is paid,
  // 1000 - 100 = 900, and the second stone stays in its slot.
  Click(*forge->upgradeButton);
  StepFor(0.5f);
  EXPECT_EQ(Gold(), 900);
  EXPECT_EQ(equip->Affixes().size(), 1u);
  EXPECT_TRUE(InSlot(stoneB));
}

TEST_F(Forge, AStoneCannotBeDraggedOutWhileItDissolves) {
  wallet->Set(ResourceType::Gold, 1000);
  DropStone(0);
  Click(*forge->upgradeButton);
  ASSERT_TRUE(forge->IsForging());
  // Tries to pull the dissolving stone back to a free cell of the page. If the drag worked, the
  // player would have both the affix and the stone.
  Drag(Cell(Stones(), 0, 0), Cell(PageGrid(), 3, 2));
  StepFor(0.5f);
  EXPECT_EQ(Gold(), 900);
  EXPECT_EQ(equip->Affixes().size(), 1u);
  EXPECT_FALSE(InSlot(stoneA));
  EXPECT_FALSE(Stored(stoneA)) << "the paid stone is spent, not back in storage";
  ExpectAllAgree();
}

TEST_F(Forge, ClosingMidForgeSpendsThePaidStoneAndReturnsTheRest) {
  wallet->Set(ResourceType::Gold, 1000);
  DropStone(0);
  DropStone(1);
  Click(*forge->upgradeButton);
  ASSERT_TRUE(forge->IsForging());
  // Calls Close directly, since a press on the locked close button would not get through. The paid
  // forge still delivers its affix, and only the unpaid stoneB goes back to storage.
  forge->Close();  // as a mode switch would, while the buttons are locked
  StepFor(0.5f);
  EXPECT_FALSE(forge->IsForging());
  EXPECT_EQ(Gold(), 900);
  EXPECT_EQ(equip->Affixes().size(), 1u);
  EXPECT_FALSE(InSlot(stoneA));
  EXPECT_FALSE(Stored(stoneA));
  EXPECT_FALSE(InSlot(stoneB));
  EXPECT_TRUE(Stored(stoneB));
  ExpectAllAgree();
}

TEST_F(Forge, ClosingReturnsEveryStoneAndWhatTheWarehouseCannotTakeGoesToTheBag) {
  DropStone(0);
  DropStone(1);
  // Fill both miscellaneous pages, so only the bag has room.
  auto filler = Def("rock", ItemType::Miscellaneous);
  // The dropped stones have already left page 0, so the filler takes their old cells too.
  // Otherwise they would simply return there and the bag would not be tried.
  for (int page = 0; page < 2; ++page) {
    auto& grid = Page(ItemType::Miscellaneous, page);
    while (const auto cell = grid->FindSpace(1, 1)) Put(grid, filler, cell->x, cell->y);
  }
  Refresh();
  Click(*forge->closeButton);
  StepFor(0.5f);
  EXPECT_FALSE(InSlot(stoneA));
  EXPECT_FALSE(InSlot(stoneB));
  // Only the bag is searched, so a stone found on a page would fail this check.
  EXPECT_EQ(Locate(stoneA, {manager->BagInventoryData.get()}).grid,
            manager->BagInventoryData.get());
  EXPECT_EQ(Locate(stoneB, {manager->BagInventoryData.get()}).grid,
            manager->BagInventoryData.get());
  ExpectAllAgree();
}

TEST_F(Forge, AClassStoneRefusesWithoutACharacterScreen) {
  wallet->Set(ResourceType::Gold, 1000);
  // Both stones share this definition, so changing it after they were placed still affects the
  // stone dropped below.
  stoneData->category = UpgradeStoneCategory::ClassSpecific;
  stoneData->targetClass = CharacterClass::Sniper;
  DropStone(0);
  Click(*forge->upgradeButton);
  StepFor(0.5f);
  // With no character screen the class is reported as None, which does not match Sniper. The
  // refusal comes before any payment, so both the gold and the stone remain.
  EXPECT_TRUE(log_.ContainsAny("该升级石不能用于职业：None。"));
  EXPECT_EQ(Gold(), 1000);
  EXPECT_TRUE(InSlot(stoneA));
  EXPECT_TRUE(equip->Affixes().empty());
}

// Over the warehouse the forge takes the lower part of the screen; when the window grows taller
// while it shows, it moves below the page buttons, and a finger reaches the second page.
TEST_F(Forge, OnATallerWindowThePageButtonsComeClearOfTheForge) {
  const auto* frame =
      forge->GetGameObject().FindChild("Frame")->GetTransformAs<eng::RectTransform>();
  ASSERT_NE(frame, nullptr);
  Backend().SetScreenSize(1080, 2340);
  // Gives the layout a few frames to follow the new screen size before positions are read.
  StepFrames(3);
  eng::Button& second = *built.storage->warehousePageButtons[1];
  const auto page = second.GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  const auto corners = frame->GetWorldCorners();
  // World y grows upwards, so the frame's top edge must lie below the button's bottom edge.
  // Corners 0 and 1 are the two ends of the left side, and max and min pick the right end of each.
  EXPECT_LT(std::max(corners[0].y, corners[1].y), std::min(page[0].y, page[1].y));
  // The press goes through the screen, so it reaches the second page only if the forge no longer
  // covers the button.
  Click(second);
  EXPECT_EQ(PageGrid().gridData, Page(ItemType::Miscellaneous, 1));
}

}  // namespace
}  // namespace itemscreens
