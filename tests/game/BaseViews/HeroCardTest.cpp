/*
 * Checks that a hero card writes a character's name, class, level, state and health into its
 * labels, at once when data is bound and otherwise during a frame step. The fixture builds the
 * game root, takes the first roster hero and hangs five labels under a card. The test then changes
 * that hero's live stats and steps frames to see them drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/HeroCard.h"
#include "tests/game/BaseViews/BaseRootFixture.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

// A card with its labels, bound to the authored starting hero.
class HeroCardTest : public BaseRootFixture {
 protected:
  void SetUp() override {
    BuildRoot();
    // An ASSERT that fails inside BuildRoot returns only from BuildRoot, so without this check
    // setup would go on with a half-built root.
    if (HasFatalFailure()) return;
    ASSERT_FALSE(root.roster->playerCharacterList.empty());
    hero = root.roster->playerCharacterList.front();
    eng::GameObject& object = GetScene().CreateUIObject("Card", *root.canvas);
    card = &object.AddComponent<HeroCard>();
    for (auto [field, name] : {std::pair{&HeroCard::heroNameText, "Name"},
                               {&HeroCard::healthText, "Health"},
                               {&HeroCard::classText, "Class"},
                               {&HeroCard::levelText, "Level"},
                               {&HeroCard::stateText, "State"}}) {
      card->*field = &GetScene().CreateUIObject(name, object).AddComponent<eng::TextLabel>();
    }
  }
  std::string Text(eng::Ref<eng::TextLabel> HeroCard::*field) const {
    return (card->*field)->GetText();
  }

  std::shared_ptr<CharacterRuntime> hero;
  HeroCard* card = nullptr;
};

TEST_F(HeroCardTest, DrawsTheHeroAndRedrawsWithinAFrameOfAChange) {
  card->SetData(hero);
  EXPECT_EQ(Text(&HeroCard::heroNameText), "陈锋");
  EXPECT_EQ(Text(&HeroCard::classText), "突击者");
  EXPECT_EQ(Text(&HeroCard::levelText), "Lv." + std::to_string(hero->Level()));
  EXPECT_EQ(Text(&HeroCard::stateText), "正常");
  const std::string full = Text(&HeroCard::healthText);

  // The two halves together pin the rounding: 36.5 must show 36, which rounding up would make 37,
  // and 37.5 must show 38, which cutting off would make 37.
  hero->Stats()->CurrentHealth = 36.5f;  // halves go to even
  EXPECT_EQ(Text(&HeroCard::healthText), full) << "drawn only after the frame's updates";
  Step();
  EXPECT_EQ(Text(&HeroCard::healthText).substr(0, 3), "36/");
  hero->Stats()->CurrentHealth = 37.5f;
  hero->SetRecoveryState(CharacterRecoveryState::SeriouslyInjured);
  Step();
  EXPECT_EQ(Text(&HeroCard::healthText).substr(0, 3), "38/");
  EXPECT_EQ(Text(&HeroCard::stateText), "重伤");

  // No Step follows, so binding null has to reset the labels inside SetData itself.
  card->SetData(nullptr);
  EXPECT_EQ(Text(&HeroCard::heroNameText), "");
  EXPECT_EQ(Text(&HeroCard::healthText), "0/0");
  EXPECT_EQ(Text(&HeroCard::classText), "无职业");
  EXPECT_EQ(Text(&HeroCard::levelText), "Lv.0");
}

}  // namespace
}  // namespace game
