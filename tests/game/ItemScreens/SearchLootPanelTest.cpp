#include "engine/core/Random.h"
#include "game/Flow/MapController.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapNodeView.h"
#include "game/UI/Maps/MapSearchLootGrid.h"
#include "tests/game/ItemScreens/ItemScreensFixture.h"

namespace itemscreens {
namespace {

// The map's loot panel over the real item screens: a map of two nodes whose search rolls three
// one-cell items (seeded), the loot grid above the bag, driven by the finger.
class SearchLootPanelTest : public ItemScreensFixture {
 protected:
  void SetUp() override {
    ItemScreensFixture::SetUp();
    built.inventoryPanel->Close();
    StepFor(0.6f);
    random = std::make_unique<eng::RandomScope>(5);
    tiers = std::make_shared<RarityTierTableSO>();
    tiers->tiers = {{1, {{Rarity::Common, 1.f}}}};
    table = std::make_shared<MapDropTableSO>();
    table->itemPool = {Def("tin", ItemType::Material), Def("rope", ItemType::Material),
                       Def("nail", ItemType::Material)};
    table->typeBuckets = {{ItemType::Material, false, ItemSubType::None, 1}};
    table->rarityTierTable = eng::AssetRef<RarityTierTableSO>(tiers);
    rule = std::make_shared<MapActionRuleSO>();
    rule->searchDropTable = eng::AssetRef<MapDropTableSO>(table);
    rule->searchDropCountRange = {3, 3};
    auto def = std::make_shared<MapDefinitionSO>();
    def->id = "def";
    for (const char* id : {"n0", "n1"}) {
      MapNodeData node;
      node.nodeId = id;
      def->nodes.push_back(node);
    }
    def->startNodeId = "n0";
    definition = def;

    eng::GameObject& mapObject = GetScene().CreateObject("Map");
    mapObject.SetActive(false);
    map = &mapObject.AddComponent<MapController>();
    map->buildOnEnable = false;
    map->verboseLog = false;
    map->nodeViewPrefab = [](eng::Transform& parent) -> MapNodeViewBase* {
      return &MapNodeView::Create(parent, 0.45f, 10);
    };
    map->mapProfiles = {MapProfile{"test", def, rule, eng::Color::White()}};
    panel =
        &MapScreens::BuildSearchLootPanel(GetScene(), *kit, *popup, manager, navigation, uiManager);
    map->searchLootPanel = panel;
    map->inventory = manager;
    HandOverServices();
    mapObject.SetActive(true);
    ASSERT_TRUE(map->OpenMap("test"));
    Step();
  }
  void TearDown() override {
    ItemScreensFixture::TearDown();
    random.reset();
  }

  void Search() {
    map->HandleSearchAction(
        "n0", MapNodeActionConfig::Create(MapNodeActionType::Search, "Search", "", true, false));
    Step();
  }
  MapController::SearchRecord Record() const {
    return map->SearchLootByActionKey().at("test|n0|search");
  }
  MapSearchLootGrid& Loot() { return *panel->lootGrid; }
  // Where a runtime lies among the loot grid and the bag (once at most).
  Found Where(const std::shared_ptr<ItemRuntime>& runtime) const {
    return Locate(runtime, {panel->lootGrid->gridData.get(), manager->BagInventoryData.get()});
  }
  ItemGrid& PanelBag() {
    return *panel->GetGameObject().GetComponent<InventoryViewController>()->bagGrid;
  }
  // The view of an entry, found where its runtime now lies in the loot grid.
  Item* LootView(size_t entry) {
    const auto at = Where(Record()->entries[entry].itemRuntime);
    return at.grid == Loot().gridData.get() ? Loot().GetItem(at.x, at.y) : nullptr;
  }
  eng::Vector2 LootCell(size_t entry) {
    const auto at = Where(Record()->entries[entry].itemRuntime);
    return Cell(Loot(), at.x, at.y);
  }
  // The closed inventory screen's own bag view is not refreshed; the panel's grids must agree.
  void ExpectPanelAgrees() {
    EXPECT_TRUE(InventoryInvariantHolds(*manager));
    EXPECT_TRUE(ViewsAgree(Loot()));
    EXPECT_TRUE(ViewsAgree(PanelBag()));
  }
  void Close() {
    panel->Close();
    StepFor(0.5f);
  }

  std::unique_ptr<eng::RandomScope> random;
  std::shared_ptr<RarityTierTableSO> tiers;
  std::shared_ptr<MapDropTableSO> table;
  std::shared_ptr<MapActionRuleSO> rule;
  std::shared_ptr<MapDefinitionSO> definition;
  MapController* map = nullptr;
  MapNodeSearchLootPanel* panel = nullptr;
};

// Items reveal one by one; a revealed one can be dragged into the bag while the next is scanned,
// an unrevealed one can neither be picked up nor pushed out by a drop, and the close button
// waits. Closed mid-reveal, nothing is lost or doubled: the bagged item keeps its view and look,
// the rest stay in the record and the next opening replays the reveal for them only.
TEST_F(SearchLootPanelTest, RevealStoppedMidwayLosesAndDoublesNothing) {
  Search();
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_EQ(Record()->entries.size(), 3u);
  EXPECT_TRUE(panel->IsRevealing());
  EXPECT_FALSE(panel->closeButton->Interactable());
  EXPECT_TRUE(ViewsAgree(Loot()));
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(LootView(i)->iconImg->Enabled()) << i;

  StepFor(1.f);  // the first is revealed, the second is being scanned
  EXPECT_TRUE(panel->IsRevealed(LootView(0)));
  EXPECT_TRUE(LootView(0)->iconImg->Enabled());
  EXPECT_FALSE(panel->IsRevealed(LootView(1)));

  const auto first = Record()->entries[0].itemRuntime;
  const auto third = Record()->entries[2].itemRuntime;
  Drag(LootCell(2), Cell(PanelBag(), 0, 0));
  EXPECT_EQ(Where(third).grid, Loot().gridData.get()) << "an unrevealed item stays";
  Drag(LootCell(0), Cell(PanelBag(), 0, 0));
  EXPECT_EQ(Where(first).grid, manager->BagInventoryData.get());
  // A bag item dropped over an unrevealed one would push it out: refused.
  Drag(Cell(PanelBag(), 0, 0), LootCell(2));
  EXPECT_EQ(Where(first).grid, manager->BagInventoryData.get());
  EXPECT_EQ(Where(third).grid, Loot().gridData.get());

  Click(*panel->closeButton);
  EXPECT_TRUE(panel->IsOpen()) << "the close button waits for the reveal";
  Close();  // as the map closes it when an ambush or the time-out comes
  ASSERT_FALSE(panel->IsOpen());
  EXPECT_FALSE(Record()->revealedOnce);
  EXPECT_TRUE(Record()->entries[0].picked);
  EXPECT_FALSE(Record()->entries[1].picked);
  EXPECT_EQ(Record()->gridData->Items().size(), 2u);
  ASSERT_NE(PanelBag().GetItem(0, 0), nullptr) << "the bagged item keeps its view";
  EXPECT_TRUE(PanelBag().GetItem(0, 0)->iconImg->Enabled());
  EXPECT_TRUE(InventoryInvariantHolds(*manager));
  // Views back in the pool carry their own look, not the greyed one.
  for (Item* pooled : pools->GetGameObject().GetComponentsInChildren<Item>(true))
    if (!pooled->GetGameObject().ActiveInHierarchy() && pooled->iconImg) {
      EXPECT_NE(pooled->iconImg->GetColor(), panel->hiddenTint);
      EXPECT_TRUE(pooled->iconImg->Enabled());
    }

  Search();  // the record outlives the close: same items, the reveal replays for the two left
  EXPECT_EQ(panel->RuntimeItems().size(), 2u);
  EXPECT_TRUE(panel->IsRevealing());
  StepFor(2.f);
  EXPECT_FALSE(panel->IsRevealing());
  EXPECT_TRUE(panel->closeButton->Interactable());
  EXPECT_TRUE(Record()->revealedOnce);
  Click(*panel->closeButton);
  StepFor(0.5f);
  EXPECT_FALSE(panel->IsOpen());

  Search();  // revealed before: everything shows at once
  EXPECT_FALSE(panel->IsRevealing());
  EXPECT_TRUE(panel->IsRevealed(LootView(1)));
  EXPECT_TRUE(panel->closeButton->Interactable());
  ExpectPanelAgrees();
}

// Reopening during the slide-out keeps the panel open on the new showing; an item put into the
// loot grid from the bag is always pickable and stays in the record.
TEST_F(SearchLootPanelTest, ReopeningDuringTheSlideOutKeepsThePanelOpen) {
  const auto bagged = Put(manager->BagInventoryData, Def("coin", ItemType::Miscellaneous), 0, 0);
  Search();
  StepFor(3.f);
  ASSERT_TRUE(Record()->revealedOnce);
  Drag(Cell(PanelBag(), 0, 0), Cell(Loot(), 7, 5));
  ASSERT_EQ(Where(bagged).grid, Loot().gridData.get());

  panel->Close();
  Step(0.1f);
  ASSERT_TRUE(panel->IsClosing());
  Search();
  StepFor(0.5f);
  EXPECT_TRUE(panel->IsOpen()) << "the old slide-out must not close the new showing";
  EXPECT_FALSE(panel->IsClosing());
  EXPECT_EQ(Where(bagged).grid, Loot().gridData.get()) << "what the player put in stays";
  Drag(Cell(Loot(), 7, 5), Cell(PanelBag(), 3, 2));
  EXPECT_EQ(Where(bagged).grid, manager->BagInventoryData.get());
  ExpectPanelAgrees();
}

// Items that do not fit are left out; the magnifier circles the scanned item at its speed.
TEST_F(SearchLootPanelTest, MagnifierCirclesTheScannedItem) {
  Search();
  ASSERT_TRUE(panel->magnifierOrbit->GetGameObject().ActiveSelf());
  const float before = panel->MagnifierOrbitAngle();
  Step(0.25f);
  EXPECT_NEAR(panel->MagnifierOrbitAngle() - before, 240.f * 0.25f, 0.5f);
  EXPECT_FLOAT_EQ(panel->GetEffectiveMagnifierRotateSpeed(), 240.f);
  StepFor(3.f);
  EXPECT_FALSE(panel->magnifierOrbit->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace itemscreens
