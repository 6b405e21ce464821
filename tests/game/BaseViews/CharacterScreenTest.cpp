/*
 * Drives the character screen through simulated pointer input and checks the result in three
 * places: what the hero wears, what the bag grid holds and what the panel displays. One fixture
 * builds the screen over a full game world; a test prepares state directly on the hero, bag or
 * wallet, opens the panel, then taps or drags at computed screen positions. Gear is put on the
 * hero before the panel opens, and the bag is filled only after the pieces under test have been
 * placed. Panel, fixture and world share the same roster, inventory and wallet, so an action in
 * the screen can be read back from the model at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStat.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Characters/StatModifier.h"
#include "game/Equips/AffixRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Scene/CharacterScreen.h"
#include "game/Scene/GameScreens.h"
#include "game/UI/AttributeItemUI.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/CharacterAttributePanelContext.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/Items/ItemGrid.h"
#include "tests/game/BaseViews/BaseRootFixture.h"
#include "tests/support/BaseWorld.h"
#include "tests/support/ButtonCentre.h"
#include "tests/support/GridInvariant.h"

namespace game {
namespace {

// The character screen the game builds, on authored data, driven by a finger: the first hero
// (p_001, level 1) shown, the storage view on the bag.
class CharacterScreenTest : public BaseRootFixture {
 protected:
  void SetUp() override {
    BuildRoot();
    // A fatal assertion inside BuildRoot only returns from BuildRoot, so SetUp has to test for it
    // before it uses root.
    if (HasFatalFailure()) return;
    world = std::make_unique<BaseWorld>(assets);
    ASSERT_TRUE(world->Complete());
    panel = &CharacterScreen::Build(
        GetScene(), *root.kit, *root.canvas->FindChild("Popup"),
        {root.roster, root.resources, root.inventory, root.inventoryNavigation});
    // Build yields the panel first; only then can it be handed to the other screens and to the
    // item controller, which both take it as an argument. The step afterwards runs before any test
    // opens the panel.
    GameScreens::HandOver(*panel, root);
    world->HandToItemScreens(*root.canvas, panel, root.items.controller);
    Step();
    ASSERT_FALSE(root.roster->playerCharacterList.empty());
    // This pointer is fixed for the whole test. If the roster is later given other runtimes, hero
    // still means the first one, and Wears and ExpectConsistent keep looking at that one.
    hero = root.roster->playerCharacterList.front();
    ASSERT_EQ(hero->CharacterId(), "p_001");
    bag = world->inventory->BagInventoryData;
    ASSERT_NE(bag, nullptr);
  }

  // Half a second of stepped time passes before control returns, so the taps that follow never
  // land in the same frame as the opening.
  void Open(const PanelContext& context) {
    panel->Open(context);
    StepFor(0.5f);
  }
  void OpenOnTheBag() {
    Open(hero);
    Tap(ButtonCentre(panel->GetGameObject(), "TabBag"));
    // Storage() returns whichever grid is current, so this check ties it to the bag before a test
    // addresses cells by bag coordinates. Being fatal, it leaves this helper only; the calling
    // test goes on.
    ASSERT_EQ(panel->GetCurrentStorageDisplayGrid()->gridData, bag);
  }

  std::shared_ptr<EquipItemRuntime> Make(const std::string& id) {
    std::shared_ptr<ItemData> data;
    EXPECT_TRUE(world->inventory->TryFindItemById(id, data)) << id;
    return EquipItemRuntime::From(world->inventory->CreateRuntimeFromDefinition(data, false));
  }
  // Puts the piece on the hero without going through the panel, so none of the panel's slot or
  // level refusals apply. Call it before opening, so that the opening panel has the piece to show.
  std::shared_ptr<EquipItemRuntime> Wear(const std::string& id) {
    auto runtime = Make(id);
    hero->AddEquipment(runtime);
    return runtime;
  }
  std::shared_ptr<EquipItemRuntime> PutInBag(const std::string& id, int x, int y,
                                             bool turned = false) {
    auto runtime = Make(id);
    // The turned state is kept on both the runtime and the grid entry. Both are set before the
    // entry goes into the bag, so the two agree when the cells are taken.
    runtime->SetRotated(turned);
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = runtime;
    entry->rotated = turned;
    EXPECT_TRUE(bag->AddItemData(entry, x, y)) << id << " at " << x << ", " << y;
    return runtime;
  }
  // Every free cell of the bag gets a 1 x 1 bracelet.
  void FillBag() {
    for (int y = 0; y < bag->Height(); ++y) {
      for (int x = 0; x < bag->Width(); ++x) {
        // Occupied cells are skipped, so pieces placed earlier keep their position and the bag
        // ends with no free cell. Called before PutInBag, it would leave no room for the piece
        // under test.
        if (!bag->ItemSlot(x, y)) PutInBag("equip_wire_bracelet", x, y);
      }
    }
  }

  bool Wears(const std::shared_ptr<ItemRuntime>& runtime) const {
    for (const auto& e : hero->Equipments()) {
      // Compares identity, not item id: two helmets made from the same definition are different
      // pieces here.
      if (e == runtime) return true;
    }
    return false;
  }
  // The bag cell holding the runtime, (-1, -1) when it is not in the bag.
  GridCell BagCellOf(const std::shared_ptr<ItemRuntime>& runtime) const {
    for (const auto& entry : bag->Items()) {
      if (entry->itemRuntime == runtime) return {entry->x, entry->y};
    }
    return {-1, -1};
  }
  // The slots show exactly what the hero wears, and no grid overlaps itself.
  void ExpectConsistent() {
    EXPECT_TRUE(GridInvariantHolds(*bag));
    EXPECT_TRUE(InventoryInvariantHolds(*world->inventory));
    // Equality is checked in two halves: each entry in a slot must be worn by the hero, and the
    // number of entries over the six slots must equal the number of worn pieces. The count catches
    // a worn piece that no slot shows.
    size_t shown = 0;
    for (EquipSlot* slot :
         {panel->weaponEquipSlot.Get(), panel->helmetEquipSlot.Get(), panel->vestSlot.Get(),
          panel->bagSlot.Get(), panel->beltSlot.Get(), panel->accessorySlot.Get()}) {
      ASSERT_NE(slot, nullptr);
      EXPECT_TRUE(GridInvariantHolds(*slot->gridData));
      for (const auto& entry : slot->gridData->Items()) {
        EXPECT_TRUE(Wears(entry->itemRuntime)) << slot->Name() << " shows what is not worn";
        ++shown;
      }
    }
    EXPECT_EQ(shown, hero->Equipments().size());
  }

  // ---- the finger (screen pixels, y up)
  static eng::Vector2 At(ItemGrid& grid, int x, int y, int w = 1, int h = 1) {
    // Gives the screen position of the centre of a w by h block whose top-left cell is (x, y). A
    // cell is 100 local units wide and local y runs downwards as negative, so (1, 1, 2, 2) becomes
    // (200, -200) before the grid's matrix turns it into pixels. For a 2 x 2 piece that is its
    // middle, the point where its four cells meet.
    return grid.Rect()->ScreenMatrix().Apply(
        {static_cast<float>(x) * 100.f + static_cast<float>(w) * 50.f,
         -(static_cast<float>(y) * 100.f + static_cast<float>(h) * 50.f)});
  }
  void Tap(eng::Vector2 p) {
    Backend().PointerDown(p.x, p.y);
    // Press and release are separated by a step, so they are handled in different frames.
    Step();
    Backend().PointerUp(p.x, p.y);
    Step();
  }
  void DoubleTap(eng::Vector2 p) {
    Tap(p);
    // The gap between the taps is short enough for the second one to count as part of a double
    // tap.
    StepFor(0.1f);
    Tap(p);
  }
  void Drag(eng::Vector2 from, eng::Vector2 to) {
    Backend().PointerDown(from.x, from.y);
    Step();
    // A first move of 20 pixels starts the gesture near the pressed point, so the drag begins on
    // the item and not at the target. The target position is then sent twice, each time with a
    // step, so the pointer has rested there for a frame before the release.
    Backend().PointerMove(from.x + 20, from.y);
    Step();
    Backend().PointerMove(to.x, to.y);
    Step();
    Backend().PointerMove(to.x, to.y);
    Step();
    Backend().PointerUp(to.x, to.y);
    Step();
  }
  ItemGrid& Storage() { return *panel->GetCurrentStorageDisplayGrid(); }
  eng::Button& UpgradeButton() { return *panel->skillUpgradeButton; }
  std::string UpgradeLabel() { return panel->skillUpgradeButtonText->GetText(); }
  int64_t Gold() const { return world->wallet->Get(ResourceType::Gold); }

  // Built from the base fixture's assets and held by the derived class, so it is destroyed before
  // them.
  std::unique_ptr<BaseWorld> world;
  // Refers to the panel that Build returned; the fixture does not own it.
  CharacterAttributePanel* panel = nullptr;
  std::shared_ptr<CharacterRuntime> hero;
  std::shared_ptr<InventoryGridData> bag;
};

// With the bag full, the cells under the dragged helmet are the only ones the worn helmet can go
// to. The swap therefore has to free (1, 1) before it looks for room, and the worn piece must end
// at exactly that cell.
TEST_F(CharacterScreenTest, DraggingFromAFullBagEquipsAndTheWornPieceTakesTheFreedCells) {
  auto worn = Wear("equip_helmet_scrap");
  auto fresh = PutInBag("equip_helmet_reinforced", 1, 1);
  FillBag();
  hero->ResetToLevel(3);
  OpenOnTheBag();
  Drag(At(Storage(), 1, 1, 2, 2), At(*panel->helmetEquipSlot, 0, 0, 2, 2));
  EXPECT_TRUE(Wears(fresh));
  EXPECT_FALSE(Wears(worn));
  EXPECT_EQ(BagCellOf(worn), (GridCell{1, 1}));
  ExpectConsistent();
}

// Covers both directions of a double tap on a full bag. From the bag it is an exchange that needs
// no spare cell; from the slot it is a plain removal that does, so the helmet has to stay on and
// the bag must not list it.
TEST_F(CharacterScreenTest, DoubleTapWithAFullBagSwapsAndMovingIntoTheFullBagChangesNothing) {
  auto worn = Wear("equip_helmet_scrap");
  auto fresh = PutInBag("equip_helmet_reinforced", 2, 0);
  FillBag();
  hero->ResetToLevel(3);
  OpenOnTheBag();
  DoubleTap(At(Storage(), 2, 0));
  EXPECT_TRUE(Wears(fresh));
  EXPECT_EQ(BagCellOf(worn), (GridCell{2, 0})) << "the worn helmet takes the tapped one's cell";
  ExpectConsistent();

  // The bag is full again: taking the helmet off has nowhere to go.
  DoubleTap(At(*panel->helmetEquipSlot, 0, 0));
  EXPECT_TRUE(Wears(fresh));
  EXPECT_EQ(BagCellOf(fresh), (GridCell{-1, -1}));
  ExpectConsistent();
}

// A load replaces the roster's runtimes while the screen keeps its last character: opened again
// without a context it shows the owned one, so a piece put on goes to a character the player owns.
TEST_F(CharacterScreenTest, AfterTheRosterIsReplacedThePieceGoesOnTheOwnedCharacter) {
  // The piece goes into the bag before the roster changes. The bag is not replaced with the
  // characters, so the same piece is there when the panel opens again.
  auto fresh = PutInBag("equip_helmet_reinforced", 2, 0);
  hero->ResetToLevel(3);
  OpenOnTheBag();
  panel->Close();
  StepFor(0.5f);
  std::vector<std::shared_ptr<CharacterRuntime>> loaded;
  std::vector<std::string> ids;
  for (const auto& c : root.roster->playerCharacterList) {
    // New runtimes are made from the same templates, so the ids match the earlier characters while
    // the objects differ. That makes the pointer comparison below able to tell the owned character
    // from the stale one.
    auto copy = root.roster->CreateRuntimeFromTemplate(c->Template());
    ASSERT_TRUE(copy);
    copy->ResetToLevel(3);
    ids.push_back(copy->CharacterId());
    loaded.push_back(copy);
  }
  root.roster->LoadOwnedCharactersFromSave(loaded, 4, ids);
  Open(PanelContext{});
  Tap(ButtonCentre(panel->GetGameObject(), "TabBag"));
  DoubleTap(At(Storage(), 2, 0));
  const auto& owned = root.roster->playerCharacterList.front();
  ASSERT_EQ(panel->character, owned);
  bool worn = false;
  // Wears() would look at hero, which is still the runtime from before the load, so the owned
  // character's equipment is searched directly.
  for (const auto& e : owned->Equipments()) worn = worn || e == fresh;
  EXPECT_TRUE(worn) << "the piece went onto a character the player no longer owns";
}

// The bag tab shows the bag in the page grid: a warehouse change of the current kind meanwhile
// must not redraw a warehouse page into it.
TEST_F(CharacterScreenTest, TheBagTabKeepsShowingTheBagWhenTheWarehouseChanges) {
  auto carried = PutInBag("equip_helmet_scrap", 0, 0);
  OpenOnTheBag();
  // Adds a vest to the warehouse while the bag tab is showing. The checks after it look at the
  // grid data and also at the view in cell (0, 0), because a wrong redraw could change the view
  // while the data pointer stays the same.
  ASSERT_TRUE(world->Own("equip_vest_canvas", 1));
  EXPECT_EQ(Storage().gridData, bag);
  ASSERT_NE(Storage().GetItem(0, 0), nullptr);
  EXPECT_EQ(Storage().GetItem(0, 0)->Runtime(), carried);
  Tap(ButtonCentre(panel->GetGameObject(), "TabEquipment"));
  EXPECT_NE(Storage().gridData, bag) << "the equipment tab shows the warehouse page again";
}

// The exchange must be refused as a whole. The gun at (0, 0) frees rows 0 and 1, but the rifle
// also needs row 2, where FillBag has put a bracelet. All three pieces are followed by identity,
// so a half-done swap or a displaced bracelet would show.
TEST_F(CharacterScreenTest, ASwapThatDoesNotFitTheTappedCellChangesNothing) {
  // The worn rifle is three tall; under the tapped two-tall gun lies a bracelet it would cover.
  auto worn = Wear("equip_rifle_basic");
  hero->ResetToLevel(3);
  auto tapped = PutInBag("equip_smg_vector", 0, 0);
  FillBag();
  const auto below = bag->ItemSlot(0, 2)->itemRuntime;
  OpenOnTheBag();
  DoubleTap(At(Storage(), 0, 0));
  EXPECT_TRUE(Wears(worn));
  EXPECT_FALSE(Wears(tapped));
  EXPECT_EQ(BagCellOf(tapped), (GridCell{0, 0}));
  EXPECT_EQ(BagCellOf(below), (GridCell{0, 2}));
  ExpectConsistent();
}

// Equipping has to clear the turned flag on the runtime itself, not just draw the piece upright,
// since the same runtime object moves from the bag to the slot.
TEST_F(CharacterScreenTest, APieceTurnedInTheBagIsWornUprightByDoubleTap) {
  auto turned = PutInBag("equip_rifle_basic", 0, 0, /*turned=*/true);
  OpenOnTheBag();
  DoubleTap(At(Storage(), 0, 0));
  EXPECT_TRUE(Wears(turned));
  EXPECT_FALSE(turned->Rotated());
  ExpectConsistent();
}

// Two refusals are covered: a vest dropped on the helmet slot, and an accessory that needs level 8
// on a level 1 hero. The level rule is tried by drag and by double tap, as both gestures must give
// the same message and leave the coin at (2, 0).
TEST_F(CharacterScreenTest, WrongSlotAndTooHighALevelAreRefusedWithAToastAndNothingMoves) {
  auto worn = Wear("equip_helmet_scrap");
  auto vest = PutInBag("equip_vest_canvas", 0, 0);
  auto coin = PutInBag("equip_lucky_coin", 2, 0);
  OpenOnTheBag();
  // The log is cleared before each gesture, so a message found afterwards can only come from that
  // gesture.
  log_.Clear();
  Drag(At(Storage(), 0, 0, 2, 2), At(*panel->helmetEquipSlot, 0, 0, 2, 2));
  EXPECT_TRUE(log_.ContainsAny("该栏位只能装备头盔。"));
  EXPECT_EQ(BagCellOf(vest), (GridCell{0, 0}));
  EXPECT_TRUE(Wears(worn));

  for (bool byDoubleTap : {false, true}) {
    log_.Clear();
    if (byDoubleTap) {
      DoubleTap(At(Storage(), 2, 0));
    } else {
      Drag(At(Storage(), 2, 0), At(*panel->accessorySlot, 0, 0));
    }
    EXPECT_TRUE(log_.ContainsAny("角色等级不足，需要8级。")) << byDoubleTap;
    EXPECT_EQ(BagCellOf(coin), (GridCell{2, 0})) << byDoubleTap;
    EXPECT_FALSE(Wears(coin)) << byDoubleTap;
  }
  ExpectConsistent();
}

// Walks the skill from unlearned to its maximum of 6. The six prices add up to 9600, so 20000 gold
// covers them all and 10400 is left; the refusal at the end therefore comes from the maximum and
// not from a lack of gold.
TEST_F(CharacterScreenTest, SkillIsLearnedAndUpgradedForItsAuthoredPricesUpToTheMaximum) {
  world->wallet->Set(ResourceType::Gold, 20000);
  Open(hero);
  Tap(ButtonCentre(panel->GetGameObject(), "SkillButton"));
  ASSERT_TRUE(UpgradeButton().GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(hero->PrimarySkillLevel(), 0);
  EXPECT_NE(panel->skillText->GetText().find("未学会技能。角色达到1级后，可花费100金币学习。"),
            std::string::npos);

  // Learning, then each level as the hero reaches its required level.
  struct Step {
    int characterLevel;
    int64_t cost;
  };
  int64_t gold = Gold();
  for (const Step& step :
       {Step{1, 100}, Step{3, 300}, Step{6, 700}, Step{10, 1400}, Step{15, 2600}, Step{20, 4500}}) {
    hero->ResetToLevel(step.characterLevel);
    // Raising the hero's level is done behind the panel's back, so the panel is told to refresh
    // before the label and button are read.
    panel->NotifyWeaponChanged();
    EXPECT_EQ(UpgradeLabel(), "升级:" + std::to_string(step.cost));
    ASSERT_TRUE(UpgradeButton().IsInteractable()) << step.characterLevel;
    const int before = hero->PrimarySkillLevel();
    log_.Clear();
    Tap(ButtonCentre(panel->GetGameObject(), "SkillUpgradeButton"));
    // The expected balance is carried along separately from the wallet, so a wrong charge at one
    // level is caught at that level. After the first two rounds it is 20000 - 100 - 300 = 19600.
    gold -= step.cost;
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(hero->PrimarySkillLevel(), before + 1);
    EXPECT_TRUE(log_.ContainsAny("技能升级成功。"));
  }
  EXPECT_EQ(UpgradeLabel(), "已满级");
  EXPECT_FALSE(UpgradeButton().IsInteractable());
  Tap(ButtonCentre(panel->GetGameObject(), "SkillUpgradeButton"));
  EXPECT_EQ(Gold(), gold) << "nothing spent at the maximum";
  EXPECT_EQ(hero->PrimarySkillLevel(), 6);
  std::shared_ptr<SkillDefinitionSO> skill;
  int32_t cost = 0;
  std::string reason;
  // The state query must agree with the button: it returns false and gives the reason as text.
  EXPECT_FALSE(panel->TryGetSkillUpgradeState(skill, cost, reason));
  EXPECT_EQ(reason, "技能已满级。");
}

// Three separate obstacles are tried in turn on a skill at level 1, whose next level costs 300
// gold and needs hero level 3. Each time the tap is still sent, or the query made, to show that
// neither gold nor skill level moves.
TEST_F(CharacterScreenTest, ShortLevelShortGoldAndReadOnlyRefuseAndSpendNothing) {
  Open(hero);
  Tap(ButtonCentre(panel->GetGameObject(), "SkillButton"));
  hero->RestorePrimarySkillLevel(1);
  std::shared_ptr<SkillDefinitionSO> skill;
  int32_t cost = 0;
  std::string reason;

  // Level 1 of 3 needed: the price shows, the button does not press.
  world->wallet->Set(ResourceType::Gold, 5000);
  panel->NotifyWeaponChanged();
  EXPECT_EQ(UpgradeLabel(), "升级:300");
  EXPECT_FALSE(UpgradeButton().IsInteractable());
  EXPECT_FALSE(panel->TryGetSkillUpgradeState(skill, cost, reason));
  EXPECT_EQ(reason, "角色等级不足：需要3级。");
  // The price is filled in even though the query refuses, which is what lets the label show it
  // beside a disabled button.
  EXPECT_EQ(cost, 300);
  Tap(ButtonCentre(panel->GetGameObject(), "SkillUpgradeButton"));
  EXPECT_EQ(Gold(), 5000);
  EXPECT_EQ(hero->PrimarySkillLevel(), 1);

  // Level reached, gold short by one; the button follows the wallet while open.
  hero->ResetToLevel(3);
  world->wallet->Set(ResourceType::Gold, 299);
  EXPECT_FALSE(UpgradeButton().IsInteractable());
  Tap(ButtonCentre(panel->GetGameObject(), "SkillUpgradeButton"));
  EXPECT_EQ(Gold(), 299);
  EXPECT_EQ(hero->PrimarySkillLevel(), 1);
  // No refresh call and no frame step stands between this change and the check, so the wallet's
  // change alone has to enable the button. 300 is the exact price, which makes the limit
  // inclusive: 299 refuses, 300 allows.
  world->wallet->Set(ResourceType::Gold, 300);
  EXPECT_TRUE(UpgradeButton().IsInteractable());

  // From the map: read-only, the button hidden even on the skill page.
  CharacterAttributePanelContext party;
  party.characters = std::vector<std::shared_ptr<CharacterRuntime>>{hero};
  party.readOnly = true;
  // Level and gold are both sufficient at this point, so read-only mode is the one remaining
  // reason to refuse.
  Open(party);
  Tap(ButtonCentre(panel->GetGameObject(), "SkillButton"));
  EXPECT_FALSE(UpgradeButton().GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(panel->TryGetSkillUpgradeState(skill, cost, reason));
  EXPECT_EQ(reason, "只读模式下不能升级。");
  EXPECT_EQ(hero->PrimarySkillLevel(), 1);
  EXPECT_EQ(Gold(), 300);
}

// Only p_001 to p_006 learn their skill here: another id keeps the button hidden, labelled
// 不可升级, and is refused with its reason.
TEST_F(CharacterScreenTest, ACharacterOutsideTheSixCannotUpgradeItsSkill) {
  // Copying the hero's template and changing just the id keeps the rest of the authored data
  // equal, so the refusal depends on the id. The gold is set high so that it cannot be the cause.
  auto other = std::make_shared<CharacterStatTemplateSO>(*hero->Template());
  other->CharacterID = "p_007";
  auto runtime =
      std::make_shared<CharacterRuntime>(other, "", 5, 0, 100, std::vector<TeamSkill>{}, 0);
  world->wallet->Set(ResourceType::Gold, 5000);
  Open(runtime);
  Tap(ButtonCentre(panel->GetGameObject(), "SkillButton"));
  EXPECT_EQ(panel->character, runtime);
  EXPECT_EQ(UpgradeLabel(), "不可升级");
  EXPECT_FALSE(UpgradeButton().GetGameObject().ActiveInHierarchy());
  std::shared_ptr<SkillDefinitionSO> skill;
  int32_t cost = 0;
  std::string reason;
  EXPECT_FALSE(panel->TryGetSkillUpgradeState(skill, cost, reason));
  EXPECT_EQ(reason, "该角色技能不可升级。");
  EXPECT_EQ(Gold(), 5000);
}

// Browsing: a start index is clamped into the list, the buttons wrap both ways, an opening
// without a context keeps the list and clears read-only; an empty list shows no one, and then
// nothing can be equipped.
TEST_F(CharacterScreenTest, BrowsingClampsWrapsAndKeepsTheListOfTheLastContext) {
  world->wallet->Set(ResourceType::Gold, 100000);
  std::string reason;
  std::shared_ptr<CharacterRuntime> added;
  bool joined = false;
  for (int i = 1; i < 3; ++i) {
    ASSERT_TRUE(root.roster->TryRecruit(root.roster->SourcePlayerSOList[static_cast<size_t>(i)],
                                        reason, added, joined))
        << reason;
  }
  // A copy of the list, so the expected order stays fixed whatever the roster does later. It holds
  // the first hero and the two recruits, at indexes 0 to 2.
  const auto party = root.roster->playerCharacterList;
  ASSERT_EQ(party.size(), 3u);
  const auto shown = [&] { return panel->characterNameText->GetText(); };
  const auto nameOf = [&](size_t i) { return party[i]->Template()->CharacterName; };
  const auto open = [&](int start) {
    CharacterAttributePanelContext context;
    context.characters = party;
    context.startIndex = start;
    context.readOnly = true;
    Open(context);
  };
  // Start index 7 is clamped to 2, the last of three; below, -2 is clamped to 0. Neither wraps,
  // unlike the two buttons.
  open(7);
  EXPECT_EQ(panel->character, party[2]);
  EXPECT_EQ(shown(), nameOf(2));
  Tap(ButtonCentre(panel->GetGameObject(), "NextButton"));
  EXPECT_EQ(shown(), nameOf(0)) << "next from the last is the first";
  Tap(ButtonCentre(panel->GetGameObject(), "PreviousButton"));
  EXPECT_EQ(shown(), nameOf(2)) << "previous from the first is the last";
  open(-2);
  EXPECT_EQ(panel->character, party[0]);

  panel->Close();
  StepFor(0.5f);
  // The contexts before this one were read-only, so this shows that an empty context resets the
  // flag while leaving the character and the browse list alone.
  Open({});
  EXPECT_FALSE(panel->IsReadOnlyMode());
  EXPECT_EQ(panel->character, party[0]) << "the shown character stays";
  EXPECT_TRUE(panel->useCustomBrowseCharacters) << "the earlier list stays in force";

  CharacterAttributePanelContext nobody;
  // A list that is present but empty differs from no list at all: it replaces the earlier one and
  // leaves the panel with no character, whereas the empty context above kept it.
  nobody.characters = std::vector<std::shared_ptr<CharacterRuntime>>{};
  Open(nobody);
  EXPECT_EQ(panel->character, nullptr);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(panel->healthBar.valueText->GetText(), "0/0");
  auto piece = PutInBag("equip_helmet_scrap", 0, 0);
  Tap(ButtonCentre(panel->GetGameObject(), "TabBag"));
  log_.Clear();
  DoubleTap(At(Storage(), 0, 0));
  EXPECT_TRUE(log_.ContainsAny("未找到角色。"));
  EXPECT_EQ(BagCellOf(piece), (GridCell{0, 0}));
  // The drag is tried as well as the double tap, since it must also leave the helmet in its cell
  // and the slot empty when there is no character to wear it.
  Drag(At(Storage(), 0, 0, 2, 2), At(*panel->helmetEquipSlot, 0, 0, 2, 2));
  EXPECT_EQ(BagCellOf(piece), (GridCell{0, 0}));
  EXPECT_TRUE(panel->helmetEquipSlot->gridData->Items().empty());
}

// A row splits a stat into base, equipment, collection and total; the three percent stats
// read as whole percents; experience beyond the need fills its bar and reads need/need.
TEST_F(CharacterScreenTest, RowsSplitAStatAndBarsClampTheirValues) {
  const int need = hero->ExperienceToNextLevel();
  // The experience is set 50 above the need, so an unclamped bar would read more than need/need.
  hero->RestorePersistentState(1, need + 50, need, 1e9f, 0, true, CharacterRecoveryState::Normal);
  hero->Stats()->GetStat(StatType::CriticalRate)->BaseValue = 0.15f;
  hero->Stats()
      ->GetStat(StatType::CriticalRate)
      ->AddModifier(std::make_shared<StatModifier>(0.05f, StatModType::Flat,
                                                   StatModDuration::Permanent,
                                                   StatModSourceType::Equipment, "test"));
  hero->Stats()->GetStat(StatType::Attack)->BaseValue = 12.5f;
  Open(hero);
  const auto row = [&](StatType stat) -> const AttributeItemUI& {
    for (const auto& item : panel->AttributeItems()) {
      if (item && item->statType == stat) return *item;
    }
    // Reports the missing row as a failure and then returns the first row, because the lambda has
    // to return a reference to something.
    ADD_FAILURE() << "no row for " << StatTypeName(stat);
    return *panel->AttributeItems().front();
  };
  const AttributeItemUI& crit = row(StatType::CriticalRate);
  EXPECT_EQ(crit.BasestatValueText->GetText(), "15");
  EXPECT_EQ(crit.EquipModifyValueText->GetText(), "+5");
  EXPECT_EQ(crit.CollectionModifyValueText->GetText(), "");
  EXPECT_EQ(crit.TotalValueText->GetText(), "20");
  EXPECT_EQ(row(StatType::Attack).BasestatValueText->GetText(), "12.50");
  const std::string full = std::to_string(need) + "/" + std::to_string(need);
  EXPECT_EQ(panel->expBar.valueText->GetText(), full);

  struct Case {
    float value;
    const char* shown;
    const char* difference;
  };
  for (const Case& c :
       {Case{100, "100", "+100"}, Case{99.99995f, "100", "+100"}, Case{12.25f, "12.25", "+12.25"},
        Case{-3, "-3", "-3"}, Case{0, "0", ""}, Case{std::nanf(""), "nan", ""}}) {
    if (!std::isnan(c.value)) {
      EXPECT_EQ(AttributeItemUI::FormatValue(c.value, false), c.shown);
    }
    EXPECT_EQ(AttributeItemUI::GetModifiersString(c.value, false), c.difference) << c.value;
  }
}

// A worn piece forged from the character screen: its card's 强化 opens the forge, which leaves
// the screen's storage in reach, so the stone is dragged in from the miscellaneous tab; after
// the forge the piece is still worn, with its new affix on the wearer's stats.
TEST_F(CharacterScreenTest, AWornPieceIsForgedWithAStoneDraggedFromTheStorage) {
  hero->ResetToLevel(3);
  auto helmet = Wear("equip_helmet_reinforced");
  // Room for an affix and none present yet are preconditions: they make the count of exactly one
  // after the forge meaningful.
  ASSERT_GT(helmet->MaxAffixCount(), 0);
  ASSERT_TRUE(helmet->Affixes().empty());
  ASSERT_TRUE(world->Own("stone_general", 1));
  world->wallet->Set(ResourceType::Gold, 500);
  Open(hero);

  Tap(At(*panel->helmetEquipSlot, 0, 0, 2, 2));
  // The card is looked up after the tap on the worn helmet, which is what brings it up.
  ItemDescPanel* card = root.items.card;
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->GetGameObject().ActiveSelf());
  Tap(ButtonCentre(card->GetGameObject(), "Upgrade"));
  StepFor(0.6f);
  EquipUpgradePanel* forge = root.items.forge;
  ASSERT_NE(forge, nullptr);
  ASSERT_TRUE(forge->IsOpen());
  ASSERT_EQ(forge->EquipRuntime(), helmet);

  Tap(ButtonCentre(panel->GetGameObject(), "TabMiscellaneous"));
  ItemGrid& stones = *forge->stoneItemGrid;
  ASSERT_EQ(Storage().Views().size(), 1u) << "the stone shows on the storage page";
  // The stone's cell on the page is read from its view, not assumed. The view is used only to aim
  // the drag, as the page has no views left afterwards.
  const Item* stoneView = Storage().Views().front();
  Drag(At(Storage(), stoneView->onGridPositionX, stoneView->onGridPositionY), At(stones, 0, 0));
  ASSERT_EQ(stones.gridData->Items().size(), 1u) << "the stone lies in the forge's slot";
  EXPECT_TRUE(Storage().Views().empty());

  Tap(ButtonCentre(forge->GetGameObject(), "Forge"));
  StepFor(0.6f);
  EXPECT_FALSE(forge->IsForging());
  EXPECT_EQ(Gold(), 500 - forge->upgradeGoldCost);
  EXPECT_TRUE(stones.gridData->Items().empty()) << "the stone is spent";
  ASSERT_EQ(helmet->Affixes().size(), 1u);
  EXPECT_TRUE(Wears(helmet));
  const AffixRuntime& affix = *helmet->Affixes().front();
  const CharacterStat* stat = hero->Stats()->GetStat(affix.targetStat);
  ASSERT_NE(stat, nullptr);
  size_t fromHelmet = 0;
  for (const auto& modifier : stat->StatModifiers()) {
    // Matches modifiers on the affix's target stat by value alone. Another modifier may happen to
    // have the same value, so the check below asks for at least one.
    if (modifier->Value == affix.value) ++fromHelmet;
  }
  EXPECT_GE(fromHelmet, 1u) << "the wearer has the new affix";

  Tap(ButtonCentre(forge->GetGameObject(), "CloseForge"));
  StepFor(0.6f);
  EXPECT_FALSE(forge->IsOpen());
  // Closing the forge must close only the forge; the character screen stays open with the same
  // helmet object in its slot.
  EXPECT_TRUE(panel->IsOpen());
  ASSERT_EQ(panel->helmetEquipSlot->gridData->Items().size(), 1u);
  EXPECT_EQ(panel->helmetEquipSlot->gridData->Items().front()->itemRuntime, helmet);
  ExpectConsistent();
}

}  // namespace
}  // namespace game
