#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/WorldCameraFit.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/Buildings/BuildingView.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace {

struct Shape {
  int width;
  int height;
};

// Portrait shapes from a 3:4 tablet to a 9:21 phone.
constexpr Shape kShapes[] = {
    {1080, 1920}, {1080, 2340}, {1536, 2048}, {1440, 1920}, {1080, 2520},
};

std::string Name(Shape s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
void PrintTo(Shape s, std::ostream* out) { *out << Name(s); }

// The whole game as squad starts it, on a screen of one shape, signed in by a finger.
class WorldViewTest : public EngineFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override { Open(GetParam()); }
  void Open(Shape shape) {
    eng::Paths::SetPersistentDataPath(folder_.Path());
    Backend().SetScreenSize(shape.width, shape.height);
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    ASSERT_TRUE(assets_.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    screens_ = game::GameScene::BuildGame(GetScene(), assets_);
    StepFrames(3);
    Tap("ZelvButton");
    camera_ = eng::Camera::Main();
    ASSERT_NE(camera_, nullptr);
    ASSERT_EQ(camera_->PixelSize(), (eng::Vector2{float(shape.width), float(shape.height)}));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }

  void Tap(const std::string& name) {
    for (auto* button : GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name) continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      const eng::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      Backend().PointerDown(at.x, at.y);
      Step();
      Backend().PointerUp(at.x, at.y);
      StepFor(0.5f);
      return;
    }
    ADD_FAILURE() << "no visible button " << name;
  }

  std::shared_ptr<game::CharacterRuntime> Make(const std::string& id, int level) {
    auto t = assets_.Get<game::CharacterStatTemplateSO>(id);
    EXPECT_TRUE(t) << id;
    if (!t) return nullptr;
    auto r =
        std::make_shared<game::CharacterRuntime>(t, t->CharacterName, 1, 0, 100, t->TeamSkills, 0);
    r->ResetToLevel(level);
    return r;
  }

  // Screen pixels (origin bottom-left) of a world point.
  eng::Vector2 OnScreen(eng::Vector3 world) const {
    const eng::Vector3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // A world point lies on the screen, above `floor` pixels.
  ::testing::AssertionResult Inside(eng::Vector3 world, float floor = 0) const {
    const eng::Vector2 p = OnScreen(world);
    const eng::Vector2 size = camera_->PixelSize();
    constexpr float eps = 0.5f;
    if (p.x >= -eps && p.x <= size.x + eps && p.y >= floor - eps && p.y <= size.y + eps)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << world.x << ", " << world.y << ") shows at (" << p.x << ", " << p.y << ") of "
           << size.x << " x " << size.y << ", floor " << floor;
  }

  TestDir folder_{"world-view"};
  eng::AssetDatabase assets_;
  game::GameScreens::Built screens_;
  eng::Camera* camera_ = nullptr;
};

// On every shape each building card of the base, with its upgrade button, lies whole on the
// screen, so that no name or arrow is cut at the sides.
TEST_P(WorldViewTest, EveryBaseBuildingCardLiesOnTheScreenOnEveryShape) {
  const auto buildings = GetScene().FindAll<game::BuildingView>();
  ASSERT_GE(buildings.size(), 7u);
  for (game::BuildingView* view : buildings) {
    SCOPED_TRACE(view->buildingId);
    const auto* card = view->GetGameObject().GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(card, nullptr);
    const eng::Vector3 c = view->GetTransform().Position();
    const eng::Vector2 half = card->Size() * 0.5f;
    for (const eng::Vector3 corner :
         {eng::Vector3{c.x - half.x, c.y - half.y, 0}, eng::Vector3{c.x + half.x, c.y + half.y, 0}})
      EXPECT_TRUE(Inside(corner));
    const eng::GameObject* upgrade = view->GetGameObject().FindChild("UpgradeButton");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_TRUE(Inside(upgrade->GetTransform().Position()));
  }
}

// On every shape, in a battle of four against six, every cell a unit can stand on (the grid's
// whole search area), the bars over its top row and every unit at its start cell project onto
// the screen above the HUD's bar; back on the base the camera shows the reference view again.
TEST_P(WorldViewTest, TheWholeBattleGridShowsAboveTheHudOnEveryShape) {
  auto* roster = game::PlayerManager::Instance();
  auto* battle = game::BattleManager::Instance();
  auto* modes = game::BattleModeController::Instance();
  ASSERT_TRUE(roster && battle && modes && screens_.battleHud);
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  for (const char* id : {"player_p_001", "player_p_002", "player_p_003", "player_p_004"})
    party.push_back(Make(id, 5));
  roster->playerCharacterList = party;
  roster->activePartyCharacterIds.clear();
  for (const auto& p : party) roster->activePartyCharacterIds.push_back(p->CharacterId());
  std::vector<std::shared_ptr<game::CharacterRuntime>> enemies;
  for (int i = 0; i < 6; ++i) enemies.push_back(Make("enemy_scav_thug", 4));
  battle->SetEnemyCharacterList(enemies);
  modes->EnterBattle();
  Step();
  ASSERT_TRUE(battle->IsBattleRunning());

  eng::GameObject* bar = screens_.battleHud->GetGameObject().FindChild("EscapeBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->ActiveInHierarchy());
  const auto corners = bar->GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  const float hudTop = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});

  const game::BattleBounds b = battle->Grid().GetSearchBounds();
  const eng::Vector2 cell = battle->settings.gridCellSize;
  const float barsTop = battle->settings.characterHudOffset.y + 0.14f;
  int cells = 0;
  for (int x = b.MinColumn; x <= b.MaxColumn; ++x) {
    for (int y = b.MinRow; y <= b.MaxRow; ++y) {
      const eng::Vector3 p = battle->GetWorldPositionForGridPosition({x, y});
      SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
      EXPECT_TRUE(Inside({p.x - cell.x / 2, p.y - cell.y / 2, 0}, hudTop));
      EXPECT_TRUE(Inside({p.x + cell.x / 2, p.y + cell.y / 2, 0}, hudTop));
      EXPECT_TRUE(Inside({p.x, p.y + barsTop, 0}, hudTop)) << "the bars over the cell";
      ++cells;
    }
  }
  EXPECT_GE(cells, 5 * 6);
  const game::BattleSettings& s = battle->settings;
  for (const auto& [side, size] : {std::pair{game::BattleSide::Player, s.playerTeamSize},
                                   std::pair{game::BattleSide::Enemy, s.enemyTeamSize}})
    for (int i = 0; i < size; ++i)
      EXPECT_TRUE(b.Contains(battle->Grid().BuildInitialGridPosition(side, i))) << i;
  int units = 0;
  for (const auto* unit : GetScene().FindAll<game::CharacterBase>()) {
    if (!unit->Runtime()) continue;
    EXPECT_TRUE(Inside(unit->GetTransform().Position(), hudTop)) << unit->characterName();
    ++units;
  }
  EXPECT_EQ(units, 10);

  modes->ExitToMainMenu();
  Step();
  EXPECT_EQ(camera_->GetTransform().Position().x, 0.f);
  EXPECT_EQ(camera_->GetTransform().Position().y, 0.f);
}

// The view of a content rectangle: whole, as large as the screen allows, centred in the band the
// reserved strips leave.
TEST(WorldCameraFitView, ShowsTheContentWholeBetweenTheReservedBands) {
  using game::WorldCameraFit;
  const eng::Rect reference = WorldCameraFit::kReferenceView;
  const eng::Rect wide{-8, 1, 16, 10};
  const struct {
    const char* name;
    eng::Rect content;
    eng::Vector2 pixels;
    float bottom, top;
    float size;
    eng::Vector2 centre;
  } cases[] = {
      {"reference screen", reference, {1080, 1920}, 0, 0, 5, {0, 0}},
      {"tall phone: the width decides",
       reference,
       {1080, 2340},
       0,
       0,
       2.8125f * 2340 / 1080,
       {0, 0}},
      {"tablet: the height decides", reference, {1536, 2048}, 0, 0, 5, {0, 0}},
      {"wide content on a phone", wide, {1080, 1920}, 0, 0, 8 * 1920.f / 1080, {0, 6}},
      // A quarter of the screen kept at the foot: 10 units in three quarters of it, and the
      // centre lowered by a quarter of the half view.
      {"bands kept clear",
       eng::Rect{-1, 0, 2, 10},
       {1000, 2000},
       500,
       0,
       20.f / 3,
       {0, 5 - 5.f / 3}},
      {"bands at both ends", eng::Rect{-1, 0, 2, 10}, {1000, 2000}, 400, 400, 25.f / 3, {0, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WorldCameraFit::View v = WorldCameraFit::Fit(c.content, c.pixels, c.bottom, c.top);
    EXPECT_NEAR(v.orthographicSize, c.size, 1e-4f);
    EXPECT_NEAR(v.centre.x, c.centre.x, 1e-4f);
    EXPECT_NEAR(v.centre.y, c.centre.y, 1e-4f);
    // The content's corners on screen, y up: inside, and clear of the bands.
    const float ppu = c.pixels.y / (2 * v.orthographicSize);
    const float bottom = (c.content.yMin() - (v.centre.y - v.orthographicSize)) * ppu;
    const float top = (c.content.yMax() - (v.centre.y - v.orthographicSize)) * ppu;
    const float left = (c.content.xMin() - v.centre.x) * ppu + c.pixels.x / 2;
    EXPECT_GE(bottom, c.bottom - 0.01f);
    EXPECT_LE(top, c.pixels.y - c.top + 0.01f);
    EXPECT_GE(left, -0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorldViewTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return Name(info.param);
                         });

}  // namespace
