/*
 * Plays the base scene's building views, collection panel and black market through simulated
 * finger taps, and checks the wallet, warehouse, levels and labels behind them. SetUp builds the
 * game root, then a BaseWorld with the services, then the views and panels, and hands the services
 * to the panels. Tap presses and releases at a screen point over two frames, so input takes the
 * same path as in the game and a covering panel can block it. Panels open and close over time, so
 * tests step half a second before they rely on the new state. The final tests check the static
 * formatting helpers without a scene.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldTapSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/BlackMarket/BlackMarketOfferItemUI.h"
#include "game/UI/BlackMarket/BlackMarketOpenButton.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingView.h"
#include "game/UI/Buildings/BuildingViewTemplates.h"
#include "game/UI/Buildings/UICollectItem.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "game/UI/UITheme.h"
#include "tests/game/BaseViews/BaseRootFixture.h"
#include "tests/support/BaseWorld.h"
#include "tests/support/ButtonCentre.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

// The base scene, the collection panel and the black market built from the authored data on the
// headless backend; every action is a finger on the screen.
class BaseScreens : public BaseRootFixture {
 protected:
  void SetUp() override {
    BuildRoot();
    // A fatal assertion inside BuildRoot returns from BuildRoot alone. Without this check SetUp
    // would go on and build the world from assets that did not load.
    if (HasFatalFailure()) return;
    world = std::make_unique<BaseWorld>(assets);
    ASSERT_TRUE(world->Complete());
    // The kit is given a reference to this cache, so the cache comes first. It is also declared
    // before the kit, which means it is destroyed after it.
    icons = std::make_unique<eng::IconCache>(GetEngine().GetBackend().IconGlyphs());
    kit = std::make_unique<UIKit>(GetScene(), UITheme::LoadOrDefaults(), *icons);
    BuildingViewTemplates::MakeBase(GetScene(), *kit, world->ViewServices(root.ui),
                                    *world->catalog);
    eng::GameObject& popup = *root.canvas->FindChild("Popup");
    collection = &BuildingCollectionPanel::Build(*kit, popup, root.ui);
    // A panel is built without its services and gets them here. Both panels must have been handed
    // theirs before a test opens one.
    world->HandTo(*collection);
    market = &BlackMarketPanel::Build(*kit, popup, root.ui);
    world->HandTo(*market);
    Step();
  }

  // Press and release each get a frame of their own, so the input system sees two separate states
  // and not a press that vanished within one frame.
  void Tap(eng::Vector2 screen) {
    Backend().PointerDown(screen.x, screen.y);
    Step();
    Backend().PointerUp(screen.x, screen.y);
    Step();
  }
  // Projects a world position through the main camera, so it suits building views and their
  // world-space buttons. Buttons on the canvas go through CentreOf instead.
  static eng::Vector2 ScreenOf(const eng::GameObject& object) {
    const eng::Vector3 p =
        eng::Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
    return {p.x, p.y};
  }
  BuildingView& View(const std::string& id) {
    for (BuildingView* view : GetScene().FindAll<BuildingView>(true)) {
      if (view->BuildingId() == id) return *view;
    }
    // The method returns a reference and so has no empty value to give back. A wrong id ends the
    // test with the id in the message.
    throw std::runtime_error("no view " + id);
  }
  void TapBuilding(const std::string& id) { Tap(ScreenOf(View(id).GetGameObject())); }
  void TapUpgrade(const std::string& id) {
    Tap(ScreenOf(*View(id).GetGameObject().FindChild("UpgradeButton")));
  }
  static eng::Vector2 CentreOf(const eng::GameObject& under, const std::string& name) {
    return ButtonCentre(under, name);
  }
  // The right half of the first offer row: away from its icon, which shows the item card.
  void TapFirstRow() {
    const auto corners = market->SpawnedItems()
                             .front()
                             ->GetGameObject()
                             .GetTransformAs<eng::RectTransform>()
                             ->GetWorldCorners();
    // Corners 0 and 2 are opposite, so the weights 0.3 and 0.7 give a point 70 percent of the way
    // across at half height. A row from x = 100 to x = 500 is tapped at 380.
    Tap({corners[0].x * 0.3f + corners[2].x * 0.7f, (corners[0].y + corners[2].y) / 2});
  }
  static std::string Text(const eng::Ref<eng::TextLabel>& label) {
    // A missing label reads as "?", so it fails a comparison even when the expected text is empty,
    // and nothing is dereferenced.
    return label ? label->GetText() : "?";
  }

  std::unique_ptr<BaseWorld> world;
  std::unique_ptr<eng::IconCache> icons;
  std::unique_ptr<UIKit> kit;
  // The panels belong to the scene, and these pointers do not keep them alive. A test that
  // destroys a panel sets its pointer to null.
  BuildingCollectionPanel* collection = nullptr;
  BlackMarketPanel* market = nullptr;
};

TEST_F(BaseScreens, UpgradeButtonUpgradesOrKeepsEverything) {
  BuildingView& hq = View("building_hq");
  EXPECT_EQ(Text(hq.buildingNameLevelText), "指挥部 lv1");
  EXPECT_EQ(Text(hq.upgradeCostText), "300");
  EXPECT_EQ(Text(hq.materialCostText), "");  // level 2 asks for material values only

  // Short of wood: a tap changes nothing.
  world->wallet->Set(ResourceType::Gold, 1000);
  ASSERT_TRUE(world->Own("material_scrap_iron", 6));
  // Gold covers the cost of 300 and the iron is there, so wood is the one thing missing. The
  // refusal must take neither the gold nor the iron.
  TapUpgrade("building_hq");
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_hq"), 1);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 1000);

  ASSERT_TRUE(world->Own("material_plank", 6));
  TapUpgrade("building_hq");
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_hq"), 2);
  // 1000 - 300 = 700. The iron drops to 0 because the upgrade uses up what the warehouse held, and
  // the labels then already show the needs of the level after.
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 700);
  EXPECT_EQ(world->inventory->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 0);
  EXPECT_EQ(Text(hq.buildingNameLevelText), "指挥部 lv2");
  EXPECT_EQ(Text(hq.upgradeCostText), "800");
  // The next level needs 4 bricks, none owned: one red line.
  EXPECT_EQ(Text(hq.materialCostText), "<color=#" + std::string("EF5350") + ">砖块:0/4</color>")
      << "the theme's danger colour";
}

TEST_F(BaseScreens, MaxLevelHidesTheButtonButATapIsStillRefused) {
  world->buildings->LoadRuntimeStates({{"building_residence", 3, true}});
  BuildingView& residence = View("building_residence");
  EXPECT_EQ(Text(residence.upgradeCostText), "MAX");
  EXPECT_EQ(Text(residence.materialCostText), "");
  // Only the renderer is switched off. The button can still be hit, so the upgrade itself has to
  // refuse at the top level, which the log message below confirms.
  EXPECT_FALSE(residence.upgradeButtonSpriteRenderer->Enabled());
  world->wallet->Set(ResourceType::Gold, 5000);
  log_.Clear();
  TapUpgrade("building_residence");
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_residence"), 3);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 5000);
  EXPECT_TRUE(log_.ContainsAny("Already at max level."));
}

TEST_F(BaseScreens, BuildingTapOpensItsCollectionAndTheOpenPanelBlocksTheWorld) {
  TapBuilding("building_medical");
  ASSERT_TRUE(collection->IsOpen());
  ASSERT_TRUE(collection->CurrentContext());
  EXPECT_EQ(collection->CurrentContext()->buildingId, "building_medical");
  EXPECT_EQ(Text(collection->titleText), "医疗室");
  EXPECT_EQ(collection->Candidates().size(), 3u);

  // The panel covers the world: a tap where a building's button is does nothing.
  world->wallet->Set(ResourceType::Gold, 1000);
  ASSERT_TRUE(world->Own("material_scrap_iron", 8));
  TapUpgrade("building_power");
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_power"), 0);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 1000);
  EXPECT_TRUE(collection->IsOpen());

  // Its own upgrade button does upgrade (level 1 needs 200 gold only).
  Tap(CentreOf(collection->GetGameObject(), "UpgradeButton_Auto"));
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_medical"), 1);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 800);
  EXPECT_EQ(Text(collection->buildingLevelText), "医疗室 Lv.1");

  // Next and previous wrap around the buildings sorted by id.
  Tap(CentreOf(collection->GetGameObject(), "NextBuildingButton_Auto"));
  EXPECT_EQ(collection->CurrentContext()->buildingId, "building_power");
  // Going back once from building_power returns to building_medical, and going back again reaches
  // building_library, the id sorted just before it.
  Tap(CentreOf(collection->GetGameObject(), "PreviousBuildingButton_Auto"));
  Tap(CentreOf(collection->GetGameObject(), "PreviousBuildingButton_Auto"));
  EXPECT_EQ(collection->CurrentContext()->buildingId, "building_library");
  // The close button lies over a building: the release that closes the panel must not tap it.
  const eng::Vector2 close = CentreOf(collection->GetGameObject(), "CloseButton");
  // Checks the setup: if no collider lay under the close button, a tap that leaked through would
  // hit nothing and the test would pass without proving anything.
  ASSERT_NE(eng::WorldTapSystem::ColliderAt(GetScene(), close), nullptr);
  Tap(close);
  // Time for the panel to close, and for a stray building tap to show itself by opening it again.
  StepFor(0.5f);
  EXPECT_FALSE(collection->IsOpen());
}

TEST_F(BaseScreens, BuildingWithoutCollectionIgnoresTheTap) {
  auto definition = world->catalog->Definitions().front();
  // Reuses an authored definition and passes ItemSubType::None, so the view is an ordinary
  // building that merely has no collection attached. Tapping it must not open an empty panel.
  BuildingView& plain = BuildingViewTemplates::MakeBuilding(
      GetScene(), *kit, world->ViewServices(root.ui), definition, ItemSubType::None, {0, -4.6f});
  Step();
  Tap(ScreenOf(plain.GetGameObject()));
  EXPECT_FALSE(collection->IsOpen());
}

TEST_F(BaseScreens, BlackMarketBuysSwitchesTabsAndRefreshes) {
  // The stock is drawn at random, so a fixed seed gives the same offers on each run.
  eng::RandomScope seeded(3);
  world->wallet->Set(ResourceType::Gold, 100000);
  market->Open();
  StepFor(0.5f);
  ASSERT_FALSE(market->SpawnedItems().empty());
  EXPECT_EQ(market->CurrentCategory(), BlackMarketCategory::BuildingMaterial);
  EXPECT_FALSE(market->TabButtons()[0]->Interactable());
  EXPECT_EQ(Text(market->refreshButtonText), "刷新:100");

  // The offer is held here, so its count can still be read after the purchase redraws the rows.
  auto offer = market->SpawnedItems().front()->Offer();
  const int stock = offer->count;
  std::shared_ptr<ItemData> item;
  ASSERT_TRUE(world->market->TryGetItem(offer.get(), item));
  const int owned = world->inventory->Queries().GetItemCount(item);
  // One tap buys one unit, and the three checks that follow belong together: stock down by one,
  // gold down by the price, and one more of the item owned.
  TapFirstRow();
  EXPECT_EQ(offer->count, stock - 1);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 100000 - offer->priceGold);
  EXPECT_EQ(world->inventory->Queries().GetItemCount(item), owned + 1);

  Tap(CentreOf(market->GetGameObject(), "Tab1"));
  EXPECT_EQ(market->CurrentCategory(), BlackMarketCategory::Equipment);
  // The button of the open tab cannot be pressed. Switching has to disable the new tab's button
  // and also enable the old one again.
  EXPECT_FALSE(market->TabButtons()[1]->Interactable());
  EXPECT_TRUE(market->TabButtons()[0]->Interactable());
  for (const auto& row : market->SpawnedItems()) {
    EXPECT_EQ(row->Offer()->category, BlackMarketCategory::Equipment);
  }

  // Read again because the purchase above already took gold. The refresh must then cost the 100
  // that its label announced.
  const int64_t before = world->wallet->Get(ResourceType::Gold);
  Tap(CentreOf(market->GetGameObject(), "RefreshButton"));
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), before - 100);
  Tap(CentreOf(market->GetGameObject(), "CloseButton"));
  StepFor(0.5f);
  EXPECT_FALSE(market->IsOpen());
}

TEST_F(BaseScreens, OpenButtonOpensTheMarketOnlyWhenItIsRegistered) {
  auto& opener = BlackMarketOpenButton::Make(*kit, *root.canvas->FindChild("Base"), root.ui);
  UIKit::PlaceTopLeft(opener.GetGameObject(), {748, 45}, {300, 110});
  Step();
  Tap(CentreOf(*root.canvas, "BlackMarketButton"));
  EXPECT_TRUE(market->IsOpen());
  EXPECT_FALSE(market->SpawnedItems().empty());
  Tap(CentreOf(market->GetGameObject(), "CloseButton"));
  StepFor(0.5f);
  // Removes the panel at once, so the opener is left with no registered market to open. Tapping it
  // must then be a quiet no-op without an error in the log.
  GetScene().DestroyImmediate(market->GetGameObject());
  market = nullptr;
  log_.Clear();
  Tap(CentreOf(*root.canvas, "BlackMarketButton"));
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
}

TEST_F(BaseScreens, OpeningClearsTheNewStockNoticeOnce) {
  int notices = 0;
  world->market->AutoRefreshNoticeChanged.Add([&] { ++notices; });
  world->market->RestoreAutoRefreshProgress(0, true);
  // Restoring with the flag set raises the first notice, and opening the market clears the flag
  // and raises the second. Opening it again has nothing to clear, so the count stays at 2.
  EXPECT_EQ(notices, 1);
  market->Open();
  Step();
  EXPECT_FALSE(world->market->HasUnviewedAutoRefresh());
  EXPECT_EQ(notices, 2);
  market->Close();
  StepFor(0.5f);
  market->Open();
  Step();
  EXPECT_EQ(notices, 2);
}

TEST_F(BaseScreens, PurchaseIntoAFullWarehouseTakesNoGoldAndSaysWhy) {
  eng::RandomScope seeded(4);
  world->wallet->Set(ResourceType::Gold, 100000);
  // Fill every building-material page.
  std::shared_ptr<ItemData> brick;
  ASSERT_TRUE(world->inventory->TryFindItemById("bmat_common_bricks", brick));
  // Stores one new brick item after another until the warehouse turns one down. The loop depends
  // on the warehouse having a limit, and the refused item is simply dropped.
  while (world->inventory->TryStoreInWarehouse(
      world->inventory->CreateRuntimeFromDefinition(brick, false))) {
  }
  market->Open();
  StepFor(0.5f);
  ASSERT_FALSE(market->SpawnedItems().empty());
  auto offer = market->SpawnedItems().front()->Offer();
  const int stock = offer->count;
  log_.Clear();
  // The market opens on building materials, so the item in the first row needs room on the pages
  // just filled. The purchase must fail before gold or stock changes and log that space is short.
  TapFirstRow();
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 100000);
  EXPECT_EQ(offer->count, stock);
  EXPECT_TRUE(log_.ContainsAny("仓库空间不足。"));
}

// A row's stock label is the bare count. Sold out, the row stays in its place and refuses the
// tap, while its icon still shows the item card, read-only and without actions.
TEST_F(BaseScreens, ASoldOutRowStaysListedRefusesTheTapAndItsIconStillShowsTheCard) {
  eng::RandomScope seeded(3);
  world->wallet->Set(ResourceType::Gold, 100000);
  market->Open();
  StepFor(0.5f);
  ASSERT_FALSE(market->SpawnedItems().empty());
  const auto offer = market->SpawnedItems().front()->Offer();
  // More than one unit in stock means the row is bought down over several taps and not emptied by
  // the first.
  ASSERT_GT(offer->count, 1);
  EXPECT_EQ(Text(market->SpawnedItems().front()->stockText), std::to_string(offer->count));
  // The cap of 50 ends the loop if purchases stop going through, so a failure shows up in the
  // assertion below and not as a hang.
  for (int taps = 0; offer->count > 0 && taps < 50; ++taps) TapFirstRow();
  ASSERT_TRUE(offer->soldOut);
  BlackMarketOfferItemUI& row = *market->SpawnedItems().front();
  // Compares the offer object itself, so another offer that moved up into the first row would not
  // pass.
  ASSERT_EQ(row.Offer(), offer) << "still listed in its place";
  EXPECT_EQ(Text(row.stockText), "0");
  EXPECT_FALSE(row.rowButton->Interactable());
  const int64_t gold = world->wallet->Get(ResourceType::Gold);
  log_.Clear();
  TapFirstRow();
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), gold);
  EXPECT_EQ(offer->count, 0);
  // The log was cleared after the last real purchase, so a success message here could only come
  // from the tap on the sold-out row.
  EXPECT_FALSE(log_.ContainsAny("购买成功。"));

  Tap(CentreOf(row.GetGameObject(), "IconBack"));
  ItemDescPanel* card = market->itemDescPanel.Get();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(card->IsReadOnlyPreview());
  EXPECT_EQ(card->ShowingItem(), nullptr) << "a fresh item, not one of the player's";
  EXPECT_EQ(card->ShowingHost(), &market->GetTransform());
  EXPECT_EQ(Text(card->ItemNameText), Text(row.nameText));
  for (eng::Button* action : {card->upgradeButton.Get(), card->sellButton.Get(),
                              card->collectButton.Get(), card->useButton.Get()}) {
    // A card may lack some of these buttons, which is fine. Those that exist must be inactive in
    // the hierarchy, so that the preview offers no action.
    if (action) {
      EXPECT_FALSE(action->GetGameObject().ActiveInHierarchy()) << action->Name();
    }
  }
}

// Reserved slots take their collectible (ids matched ignoring case), free slots the others in
// item-database order, and a slot left over is hidden. Collecting redraws the slots at once; a
// tap on a slot shows that collectible.
TEST_F(BaseScreens, CollectionSlotsBindReservedThenFreeAndFollowTheCollectedState) {
  ASSERT_EQ(collection->itemSlots.size(), 4u);
  TapBuilding("building_medical");
  ASSERT_TRUE(collection->IsOpen());
  const auto candidates = collection->Candidates();
  ASSERT_EQ(candidates.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(collection->itemSlots[i]->BoundItem(), candidates[i]);
  EXPECT_FALSE(collection->itemSlots[3]->GetGameObject().ActiveSelf());
  // Closed and opened again because the change to the reservation below takes effect when the
  // slots are bound on opening.
  collection->Close();
  StepFor(0.5f);

  std::string reserved = candidates[1]->itemID;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : reserved) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Slot 3 now reserves candidate 1. The free slots take the rest in order: slot 0 gets candidate
  // 0, slot 1 gets candidate 2, and slot 2 is left over and hidden.
  collection->itemSlots[3]->itemID = reserved;
  TapBuilding("building_medical");
  ASSERT_TRUE(collection->IsOpen());
  const auto slot = [&](int i) -> UICollectItem& { return *collection->itemSlots[i]; };
  EXPECT_EQ(slot(0).BoundItem(), candidates[0]);
  EXPECT_EQ(slot(1).BoundItem(), candidates[2]) << "the free slots skip the reserved one";
  EXPECT_EQ(slot(2).BoundItem(), nullptr);
  EXPECT_FALSE(slot(2).GetGameObject().ActiveSelf());
  EXPECT_EQ(slot(3).BoundItem(), candidates[1]);
  for (int i : {0, 1, 3}) {
    EXPECT_TRUE(slot(i).lockMask->ActiveSelf()) << i;
    ASSERT_NE(slot(i).IconImage(), nullptr);
    EXPECT_EQ(slot(i).IconImage()->GetColor(), slot(i).uncollectedColor) << i;
  }

  std::string reason;
  // Candidate 2 sits in slot 1, so that slot must lose its lock and change colour. Neither a frame
  // nor a reopening comes between, and slot 0 has to stay locked.
  ASSERT_TRUE(world->collection->TryCollect(candidates[2].get(), reason)) << reason;
  EXPECT_FALSE(slot(1).lockMask->ActiveSelf());
  EXPECT_EQ(slot(1).IconImage()->GetColor(), slot(1).collectedColor);
  EXPECT_TRUE(slot(0).lockMask->ActiveSelf());

  const std::string firstName = Text(collection->detailNameText);
  const auto corners =
      slot(3).GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  EXPECT_NE(Text(collection->detailNameText), firstName);
  // A bare dash would also differ from the first name, so it is ruled out separately.
  EXPECT_NE(Text(collection->detailNameText), "-");
}

// The upgrade section lists each need of the next level, covered ones in the text colour and
// short ones in the danger colour, follows the warehouse while open and, at the top level,
// reads 已满级 with a button that cannot be pressed.
TEST_F(BaseScreens, CollectionUpgradeSectionShowsMetAndShortNeedsAndTheTopLevel) {
  world->buildings->LoadRuntimeStates({{"building_hq", 2, true}});
  world->wallet->Set(ResourceType::Gold, 5000);
  ASSERT_TRUE(world->Own("material_scrap_iron", 6));
  ASSERT_TRUE(world->Own("material_plank", 10));
  TapBuilding("building_hq");
  ASSERT_TRUE(collection->IsOpen());
  // Reads the warehouse when called, so the same expected text can be built before and after
  // materials are added.
  const auto amount = [&](MaterialKind kind) {
    return std::to_string(world->inventory->Queries().GetWarehouseMaterialAmount(kind));
  };
  const auto line = [](const char* colour, const std::string& text) {
    return "<color=#" + std::string(colour) + ">" + text + "</color>";
  };
  const char* met = "F2F3F5";     // the theme's text colour
  const char* short_ = "EF5350";  // the theme's danger colour
  // Checks the setup: the expected text below paints the iron line as short, which holds only
  // while fewer than 12 are stored.
  ASSERT_LT(world->inventory->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 12);
  EXPECT_EQ(Text(collection->buildingLevelText), "指挥部 Lv.2");
  EXPECT_EQ(Text(collection->upgradeGoldText), "金钱: 800");
  EXPECT_EQ(Text(collection->upgradeMaterialText),
            line(short_, "铁: " + amount(MaterialKind::Iron) + "/12") + "\n" +
                line(met, "木: " + amount(MaterialKind::Wood) + "/10") + "\n" +
                line(short_, "砖块: 0/4"));
  EXPECT_EQ(Text(collection->upgradeButtonText), "升级");
  EXPECT_FALSE(collection->upgradeButton->Interactable());

  // Covers the two short needs while the panel is open. The text and the button are read straight
  // away, so the section must follow the warehouse without being reopened.
  ASSERT_TRUE(world->Own("material_scrap_iron", 6));
  ASSERT_TRUE(world->Own("bmat_common_bricks", 4));
  EXPECT_EQ(Text(collection->upgradeMaterialText),
            line(met, "铁: " + amount(MaterialKind::Iron) + "/12") + "\n" +
                line(met, "木: " + amount(MaterialKind::Wood) + "/10") + "\n" +
                line(met, "砖块: 4/4"));
  EXPECT_TRUE(collection->upgradeButton->Interactable());

  world->buildings->LoadRuntimeStates({{"building_hq", 5, true}});
  // Going to the next building and back makes the panel show building_hq afresh, now with the
  // level loaded above.
  Tap(CentreOf(collection->GetGameObject(), "NextBuildingButton_Auto"));
  Tap(CentreOf(collection->GetGameObject(), "PreviousBuildingButton_Auto"));
  ASSERT_EQ(collection->CurrentContext()->buildingId, "building_hq");
  EXPECT_EQ(Text(collection->buildingLevelText), "指挥部 Lv.5");
  EXPECT_EQ(Text(collection->upgradeGoldText), "金钱: MAX");
  EXPECT_EQ(Text(collection->upgradeMaterialText), "无需额外升级材料");
  EXPECT_EQ(Text(collection->upgradeButtonText), "已满级");
  EXPECT_FALSE(collection->upgradeButton->Interactable());
  // The gold would be spent if the disabled button still reacted, so level 5 and 5000 gold are
  // checked after a real tap.
  Tap(CentreOf(collection->GetGameObject(), "UpgradeButton_Auto"));
  EXPECT_EQ(world->buildings->GetCurrentLevel("building_hq"), 5);
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 5000);
}

TEST(BlackMarketRow, IconFitAndNameFallback) {
  // A margin of 4 on each side turns the 48 box into 40, and the icon keeps its shape inside it: 2
  // by 1 becomes 40 by 20, and 1 by 3 becomes 13.33 by 40. A box 8 wide has no room left and gives
  // zero. Sizes of zero or less are treated as square, which fills the 40 by 40.
  EXPECT_EQ(BlackMarketOfferItemUI::FitIcon({48, 48}, 4, 2, 1), (eng::Vector2{40, 20}));
  const eng::Vector2 tall = BlackMarketOfferItemUI::FitIcon({48, 48}, 4, 1, 3);
  EXPECT_NEAR(tall.x, 13.333f, 0.01f);
  EXPECT_FLOAT_EQ(tall.y, 40);
  EXPECT_EQ(BlackMarketOfferItemUI::FitIcon({8, 48}, 4, 1, 1), (eng::Vector2{0, 0}));
  EXPECT_EQ(BlackMarketOfferItemUI::FitIcon({48, 48}, 4, 0, -2), (eng::Vector2{40, 40}));
  ItemData item;
  item.name = "asset";
  // Without a name key the asset's own name is used. A key that has no translation falls back to
  // the same name, so the raw key is not shown to the player.
  EXPECT_EQ(BlackMarketOfferItemUI::RowName(&item, "Items"), "asset");
  item.itemNameKey = "no_such_key";
  EXPECT_EQ(BlackMarketOfferItemUI::RowName(&item, "Items"), "asset");
  EXPECT_EQ(BlackMarketPanel::GetCategoryDisplayName(BlackMarketCategory::UpgradeStone), "升级石");
}

TEST(CollectionTexts, EffectLinesAndRequirementColours) {
  auto line = [](CollectibleEffectType type, int i, float f) {
    return BuildingCollectionPanel::FormatEffectLine({type, i, f});
  };
  EXPECT_EQ(line(CollectibleEffectType::BagLevelBonus, 3, 0), "背包容量等级 +3");
  EXPECT_EQ(line(CollectibleEffectType::EquipmentRequiredLevelOffset, -1, 0), "装备需求等级 -1");
  // The bag bonus reads the whole number and ignores the fraction, so 0 with 0.5 gives no line.
  // Percent effects do the opposite and use the fraction.
  EXPECT_EQ(line(CollectibleEffectType::BagLevelBonus, 0, 0.5f), "");
  EXPECT_EQ(line(CollectibleEffectType::PlayerMaxHealthPercent, 0, 0.1f), "玩家生命 +10%");
  // The fraction is multiplied by 100 and shown without needless zeros: 0.125 gives 12.5, while
  // 0.1 gives 10 and not 10.0.
  EXPECT_EQ(line(CollectibleEffectType::PlayerMaxHealthPercent, 0, 0.125f), "玩家生命 +12.5%");
  EXPECT_EQ(line(CollectibleEffectType::MapMoveSpeedPercent, 0, -0.05f), "地图移动速度 -5%");
  // 0.003 percent rounds to 0 but the effect is not exactly zero, so the line is kept. A value of
  // exactly 0 gives an empty line.
  EXPECT_EQ(line(CollectibleEffectType::MapMoveSpeedPercent, 0, 0.00003f), "地图移动速度 +0%");
  EXPECT_EQ(line(CollectibleEffectType::MapMoveSpeedPercent, 0, 0.0f), "");
  EXPECT_EQ(line(CollectibleEffectType::None, 5, 0.5f), "");
  // A number outside the known effect types, as unexpected data might contain, also gives an empty
  // line.
  EXPECT_EQ(line(static_cast<CollectibleEffectType>(99), 5, 0.5f), "");
}

}  // namespace
}  // namespace game
