#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameScreens.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/HeroCard.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/TeamPanelSlot.h"
#include "game/UI/UIManager.h"
#include "tests/support/BaseWorld.h"

namespace {

// The roster screens on authored data: the residence at level 2, so one gated hero is listed,
// and enough gold for some heroes but not all.
class RosterGallery : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    world = std::make_unique<BaseWorld>(Assets());
    ASSERT_TRUE(world->Complete());
    GetEngine().Step(1.f / 60.f);
    world->wallet->Set(game::ResourceType::Gold, 700);
    world->buildings->LoadRuntimeStates({{"building_residence", 2, true}});
  }

  std::unique_ptr<BaseWorld> world;
};

TEST_F(RosterGallery, RecruitPanel) {
  auto& panel = game::RecruitPanel::Build(Kit(), Layer("Popup"), game::UIManager::Instance());
  game::GameScreens::HandOver(panel, Root());
  panel.Open();
  // The slide runs on the real clock here: end it so the picture never depends on timing.
  if (panel.EnterTween()) panel.EnterTween()->Kill(/*complete=*/true);
  GetEngine().StepFrames(2);
  Capture("roster_recruit_panel");
}

// Hero cards as the party screen shows them: full health, wounded and seriously injured, and
// one tinted as the drop target.
TEST_F(RosterGallery, HeroCards) {
  auto* roster = game::PlayerManager::Instance();
  ASSERT_NE(roster, nullptr);
  std::string reason;
  std::shared_ptr<game::CharacterRuntime> ignored;
  bool joined = false;
  world->wallet->Set(game::ResourceType::Gold, 100000);
  for (int i = 1; i < 4; ++i) {
    ASSERT_TRUE(roster->TryRecruit(roster->SourcePlayerSOList[i], reason, ignored, joined))
        << reason;
  }
  eng::GameObject& row = GetScene().CreateUIObject("Cards", Layer("Popup"));
  game::UIKit::PlaceTopLeft(row, {32, 600}, {1016, game::HeroCard::kHeight});
  float x = 0;
  int i = 0;
  for (const auto& hero : roster->playerCharacterList) {
    game::HeroCard& card = game::HeroCard::Build(Kit(), row);
    game::UIKit::PlaceTopLeft(card.GetGameObject(), {x, 0},
                              {game::HeroCard::kWidth, game::HeroCard::kHeight});
    x += game::HeroCard::kWidth + 32;
    if (i == 1) hero->Stats()->CurrentHealth *= 0.45f;
    if (i == 2) {
      hero->Stats()->CurrentHealth = 0;
      hero->SetRecoveryState(game::CharacterRecoveryState::SeriouslyInjured);
    }
    card.SetData(hero);
    card.SetPreviewHighlighted(i == 3);
    ++i;
  }
  GetEngine().StepFrames(2);
  Capture("roster_hero_cards");
}

// The party screen mid-drag: a reserve hero lifted above the active party, the member under the
// finger tinted as the drop target.
TEST_F(RosterGallery, PartyScreenMidDrag) {
  auto* roster = game::PlayerManager::Instance();
  ASSERT_NE(roster, nullptr);
  for (const auto& t : roster->SourcePlayerSOList) {
    if (!roster->IsOwnedTemplate(t))
      roster->playerCharacterList.push_back(roster->CreateRuntimeFromTemplate(t));
  }
  roster->activePartyCharacterIds = {"p_001", "p_002", "p_003"};
  roster->playerCharacterList[1]->Stats()->CurrentHealth *= 0.4f;
  auto& panel = game::TeamPanel::Build(Kit(), Layer("Popup"), game::UIManager::Instance());
  panel.playerManager = roster;
  panel.Open();
  if (panel.EnterTween()) panel.EnterTween()->Kill(/*complete=*/true);
  GetEngine().StepFrames(2);

  const auto fromTop = [](const game::TeamPanelSlot& slot) {
    const auto c = slot.GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return eng::Vector2{(c[0].x + c[2].x) / 2, 1920 - (c[0].y + c[2].y) / 2};
  };
  const eng::Vector2 from = fromTop(*panel.reserveSlots[0]);
  const eng::Vector2 to = fromTop(*panel.activeSlots[0]) + eng::Vector2{40, 60};
  Press(from.x, from.y);
  for (int i = 1; i <= 8; ++i) {
    const eng::Vector2 at = from + (to - from) * (static_cast<float>(i) / 8);
    Move(at.x, at.y);
  }
  ASSERT_NE(panel.CurrentPreviewTargetCard(), nullptr);
  EXPECT_EQ(panel.CurrentPreviewTargetCard()->character->CharacterId(), "p_001");
  Capture("roster_party_screen_mid_drag");
  Release(to.x, to.y);
}

}  // namespace
