#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/UI/HeroCard.h"
#include "game/UI/RecruitPanel.h"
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
  auto& panel = game::RecruitPanel::Build(Kit(), Layer("Popup"));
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

}  // namespace
