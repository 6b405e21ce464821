/*
 * Pictures the base: the building scene, one building's collection panel and the black market.
 * SetUp gives each test a fresh BaseWorld over the authored assets with a fixed purse, building
 * states and a few owned materials, and the tests build the views on top of it. A panel is built
 * first, then passed to the world's HandTo, and only then opened.
 */
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "gallery/GalleryFixture.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/UI/BlackMarket/BlackMarketOpenButton.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingViewTemplates.h"
#include "tests/support/BaseWorld.h"

namespace {

// The base scene with every building, some upgraded and some short of materials, and the
// collection panel of one building.
class BaseGallery : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    // A skip in the base class only returns from its own SetUp, so it has to be asked for here
    // before the assets are used.
    if (IsSkipped()) return;
    world = std::make_unique<BaseWorld>(Assets());
    ASSERT_TRUE(world->Complete());
    GetEngine().Step(1.f / 60.f);
    world->wallet->Set(game::ResourceType::Gold, 1500);
    world->buildings->LoadRuntimeStates({{"building_hq", 3, true},
                                         {"building_medical", 1, true},
                                         {"building_residence", 3, true},
                                         {"building_workshop", 4, true}});
    ASSERT_TRUE(world->Own("material_scrap_iron", 12));
    ASSERT_TRUE(world->Own("material_chemicals", 4));
    ASSERT_TRUE(world->Own("bmat_common_bricks", 3));
    ASSERT_TRUE(world->Own("bmat_medical_supplies", 1));
  }

  // The panel manager the composition root built.
  static game::UIManager* Ui() { return game::UIManager::Instance(); }

  // Made anew for each test by SetUp; stays null when the fixture was skipped.
  std::unique_ptr<BaseWorld> world;
};

TEST_F(BaseGallery, BaseScene) {
  game::BuildingViewTemplates::MakeBase(GetScene(), Kit(), world->ViewServices(Ui()),
                                        *world->catalog);
  auto& opener = game::BlackMarketOpenButton::Make(Kit(), Layer("Base"), Ui());
  game::UIKit::PlaceTopLeft(opener.GetGameObject(), {748, 45}, {300, 110});
  Capture("base_scene");
}

TEST_F(BaseGallery, CollectionPanel) {
  game::BuildingViewTemplates::MakeBase(GetScene(), Kit(), world->ViewServices(Ui()),
                                        *world->catalog);
  auto& panel = game::BuildingCollectionPanel::Build(Kit(), Layer("Popup"), Ui());
  world->HandTo(panel);
  std::string reason;
  auto stretcher = Assets().Get<game::BuildingMaterialItemData>("bmat_medical_stretcher");
  // Collected before the panel opens, so the panel starts from a collection that already has an
  // entry.
  ASSERT_TRUE(world->collection->TryCollect(stretcher.get(), reason)) << reason;
  panel.Open(game::BuildingCollectionPanelContext{"building_medical", "医疗室",
                                                  game::ItemSubType::BuildingMedicalRoom});
  Capture("base_collection_panel");
}

TEST_F(BaseGallery, BlackMarket) {
  game::BuildingViewTemplates::MakeBase(GetScene(), Kit(), world->ViewServices(Ui()),
                                        *world->catalog);
  auto& panel = game::BlackMarketPanel::Build(Kit(), Layer("Popup"), Ui());
  world->HandTo(panel);
  // Set before Open and kept to the end of the test, so that random draws made while the panel
  // opens repeat from run to run.
  eng::RandomScope seeded(5);
  panel.Open();
  GetEngine().StepFor(0.5f);
  // The first offer bought out, so a sold-out row shows too.
  const auto offers =
      world->market->GetOffersByCategory(game::BlackMarketCategory::BuildingMaterial);
  ASSERT_FALSE(offers.empty());
  // The offer is changed in place, with no purchase run, so the gold is not touched. The panel is
  // already open, hence the RefreshAll that follows.
  offers.front()->count = 0;
  offers.front()->soldOut = true;
  panel.RefreshAll();
  Capture("base_black_market");
}

}  // namespace
