#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gallery/GalleryFixture.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapController.h"
#include "game/Maps/Views/MapEnemyPreviewPanel.h"
#include "game/Maps/Views/MapNodeActionPanel.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/UIManager.h"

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
    built = game::MapScreens::Build(GetScene(), Kit(), config.get(), Layer("Base"), Layer("Popup"));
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
