#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/ItemScreens.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/Maps/MapCountdownPanel.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapsPanel.h"
#include "game/UI/UIManager.h"
#include "support/SignInButton.h"
#include "support/TestDir.h"

namespace {

// The park map opened as a run would start it, on a fixed seed.
class MapScreensGallery : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    random_ = std::make_unique<eng::RandomScope>(2024);
    auto config = Assets().Get<game::MapConfigSO>("map_config");
    ASSERT_NE(config, nullptr);
    built =
        game::MapScreens::Build(GetScene(), Kit(), config.get(), Layer("Base"), Layer("Popup"),
                                game::EnemyDatabase::Instance(), game::InventoryManager::Instance(),
                                Root().inventoryNavigation, game::UIManager::Instance());
    // The rest of what the game's root hands the map.
    built.controller->collectionBuffs = game::CollectionBuffService::Instance();
    built.controller->inventory = game::InventoryManager::Instance();
    built.controller->uiManager = game::UIManager::Instance();
    built.controller->SkipNextOnEnableAutoOpen();
    built.mapRoot->SetActive(true);
    ASSERT_TRUE(built.controller->OpenMap("park"));
  }
  void TearDown() override { random_.reset(); }

  eng::Vector2 ScreenOf(const std::string& nodeId) {
    const eng::Vector3 world = built.controller->GetNodeView(nodeId)->GetTransform().Position();
    const eng::Vector3 s = eng::Camera::Main()->WorldToScreenPoint(world);
    return {s.x, 1920.f - s.y};
  }

  game::MapScreens::Built built;

 private:
  std::unique_ptr<eng::RandomScope> random_;
};

// The start of a run: the party on its start node, its neighbours in sight, the rest in fog,
// the action bar along the bottom.
TEST_F(MapScreensGallery, OpenedMapWithFog) {
  const GalleryPicture p = Capture("map_opened_fog");
  EXPECT_TRUE(built.actionPanel->IsShown());
  // The current node's disc shows its colour at its place.
  const eng::Vector2 at = ScreenOf(built.controller->CurrentNodeId());
  EXPECT_GT(p.CountNear(int(at.x) - 40, int(at.y) - 40, 80, 80, {0.33f, 0.74f, 0.82f, 1}, 0.12f),
            200);
}

// Mid-walk: the token between two nodes, the action buttons hidden while it walks.
TEST_F(MapScreensGallery, WalkInProgress) {
  const auto& current = built.controller->CurrentNodeId();
  const auto* next = built.controller->GetNeighbors(current);
  ASSERT_TRUE(next && !next->empty());
  // Slow enough that the capture lands mid-edge however long its real-time frames take (each
  // frame counts at most a third of a second).
  built.controller->teamMoveSpeed = 0.1f;
  const eng::Vector2 target = ScreenOf(next->front());
  // A finger comes after the first frame, whose Start steps hide the closed panels: a press
  // that lands on one of them still belongs to the UI.
  GetEngine().StepFrames(1);
  Press(target.x, target.y);
  Release(target.x, target.y);
  ASSERT_TRUE(built.controller->IsMoving());
  GetEngine().StepFor(4.f, 0.2f);
  Capture("map_walk_in_progress");
  EXPECT_TRUE(built.controller->IsMoving());
  EXPECT_EQ(built.controller->CurrentNodeId(), current);
}

// The enemy preview of the first squad of the run, opened as an ambush (fight and flee).
TEST_F(MapScreensGallery, EnemyPreview) {
  std::string encounterId;
  for (const auto& id : built.controller->NodeIds())
    if (!built.controller->GetNodeEncounters(id).empty()) {
      encounterId = built.controller->GetNodeEncounters(id)[0]->encounterId;
      break;
    }
  ASSERT_FALSE(encounterId.empty());
  game::UIManager::Instance()->Open<game::MapEnemyPreviewPanel>(
      game::MapEnemyPreviewContext(
          *built.controller, encounterId, [](const std::string&) {}, [](const std::string&) {},
          true, "战斗", "逃跑", false),
      true);
  GetEngine().StepFor(0.6f);
  Capture("map_enemy_preview");
  EXPECT_FALSE(built.preview->RuntimeCards().empty());
  EXPECT_TRUE(built.controller->IsNodeInputBlocked());
}

}  // namespace

namespace {

std::shared_ptr<game::ItemRuntime> Place(const std::shared_ptr<game::InventoryGridData>& grid,
                                         const std::shared_ptr<game::ItemData>& data, int x,
                                         int y) {
  auto runtime = game::InventoryManager::Instance()->CreateRuntimeFromDefinition(data, false);
  auto entry = std::make_shared<game::InventoryItemData>();
  entry->itemRuntime = runtime;
  EXPECT_TRUE(grid->AddItemData(entry, x, y));
  return runtime;
}

// A search mid-reveal beside the bag: the first find already revealed, the second under the
// magnifier, the rest greyed without icons. The scan never ends on its own, so the picture does
// not depend on how fast frames run.
TEST_F(MapScreensGallery, SearchLootMidReveal) {
  // Without an "Item" view pool at the root the picture brings its own.
  auto* rootPools = game::ObjPools::Instance();
  if (!rootPools || !rootPools->HasPool(game::ItemGrid::ItemPoolTag)) {
    if (rootPools) GetScene().Destroy(rootPools->GetGameObject());
    rootPools = &GetScene()
                     .CreateObject("ItemPools")
                     .AddComponent<game::ObjPools>(
                         std::vector<game::ObjPools::Pool>{game::ItemScreens::ItemPool(Kit(), 24)});
  }
  game::ItemScreens::HandOver(built.lootPanel->GetGameObject(),
                              {.pools = rootPools,
                               .inventory = game::InventoryManager::Instance(),
                               .collection = game::CollectionBuffService::Instance()});
  if (auto* bagView =
          built.lootPanel->GetGameObject().GetComponent<game::InventoryViewController>())
    bagView->bagGrid->BuildFromData(game::InventoryManager::Instance()->BagInventoryData);
  game::MapNodeSearchLootPanel& panel = *built.lootPanel;
  panel.perItemScanDuration = 1e6f;
  auto item = [&](const char* id) {
    auto data = Assets().Get<game::ItemData>(id);
    EXPECT_NE(data, nullptr) << id;
    return data;
  };
  auto* inventory = game::InventoryManager::Instance();
  ASSERT_NE(inventory, nullptr);
  Place(inventory->BagInventoryData, item("consumable_bandage"), 0, 0);
  Place(inventory->BagInventoryData, item("equip_helmet_scrap"), 1, 0);
  auto grid = std::make_shared<game::InventoryGridData>(8, 6);
  Place(grid, item("material_plank"), 0, 0);
  game::MapSearchLootPanelContext context;
  context.gridData = grid;
  for (auto [id, x, y] : {std::tuple{"equip_rifle_basic", 2, 0},
                          {"consumable_medkit", 5, 1},
                          {"misc_gold_watch", 0, 3}}) {
    auto runtime = Place(grid, item(id), x, y);
    context.entries.push_back({id, runtime->Data(), runtime, false});
  }
  panel.ShowDrops(context);
  if (auto* bagView = panel.GetGameObject().GetComponent<game::InventoryViewController>())
    bagView->bagGrid->BuildFromData(inventory->BagInventoryData);
  GetEngine().StepFrames(3);
  const GalleryPicture p = Capture("map_search_loot_mid_reveal");
  EXPECT_TRUE(panel.IsRevealing());
  EXPECT_TRUE(panel.magnifierOrbit->GetGameObject().ActiveSelf());
  EXPECT_FALSE(panel.closeButton->Interactable());
}

// The time left stands at the top centre of a timed map.
TEST_F(MapScreensGallery, CountdownOnTheMap) {
  ASSERT_TRUE(built.controller->HasActiveTimeLimit());
  GetEngine().StepFrames(2);
  const GalleryPicture p = Capture("map_countdown");
  ASSERT_NE(built.controller->countdownPanel.Get(), nullptr);
  // The dark strip behind the text, 320 x 64 at 28 units below the top edge.
  EXPECT_GT(p.CountNear(400, 40, 280, 40, {0.f, 0.f, 0.f, 1.f}, 0.45f), 200);
}

}  // namespace

namespace {

// The expedition screens of the whole game after signing in: the map list from the menu's
// button, then a map's popup with its difficulties and drop rates.
class MapSelectionGallery : public GalleryFixture {
 protected:
  MapSelectionGallery() : GalleryFixture(SceneKind::WholeGame) {}
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    eng::Paths::SetPersistentDataPath(folder.Path());
    TapButton(kSignInButton);
    // The menu slides in on the real clock; tap its buttons only where they come to rest.
    for (int i = 0;
         i < 300 && screens_.menu->EnterTween() && screens_.menu->EnterTween()->IsActive(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      GetEngine().StepFrames(1);
    }
    maps = GetScene().FindFirst<game::MapsPanel>(true);
    desc = GetScene().FindFirst<game::MapDescPanel>(true);
    ASSERT_TRUE(maps && desc);
    // Pictures run on the real clock: the list shows at once instead of sliding in.
    maps->enterDuration = 0.f;
  }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  TestDir folder;
  game::MapsPanel* maps = nullptr;
  game::MapDescPanel* desc = nullptr;
};

TEST_F(MapSelectionGallery, ListAndDescriptionWithDropRates) {
  TapButton("MapsButton");
  ASSERT_TRUE(maps->IsOpen());
  const GalleryPicture list = Capture("map_selection_list");
  // Three cards in the panel colour below the title.
  EXPECT_GT(list.CountNear(32, 300, 1016, 760, Theme().palette.panel, 0.05f), 300000);

  TapButton("MapButton_factory");
  ASSERT_TRUE(desc->IsOpen());
  desc->RuntimeDifficultyButtons()[1]->GetGameObject().SetName("HardButton");
  TapButton("HardButton");
  ASSERT_EQ(desc->CurrentMapId(), "factory_hard");
  const GalleryPicture popup = Capture("map_selection_desc");
  // The enter button's accent along the popup's bottom.
  const auto c =
      desc->enterMapButton->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  EXPECT_GT(popup.CountNear(int(c[0].x), int(1920 - c[1].y), int(c[2].x - c[0].x),
                            int(c[1].y - c[0].y), Theme().palette.accent, 0.08f),
            40000);
}

}  // namespace
