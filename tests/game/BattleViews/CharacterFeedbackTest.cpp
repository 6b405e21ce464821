/*
 * Checks what a unit shows when it is hit or prepares a skill: damage popups, a hit flash and a
 * telegraph sweep. MakeUnit builds a unit with or without a flash material and stores pointers to
 * its parts. Tests then call the feedback directly or send damage through the character, step time
 * and read the sprite, its property block or the pool. Flash and telegraph both change the same
 * sprite, so many checks are about its colour and scale returning exactly to rest, also when an
 * effect is interrupted.
 */
#include <gtest/gtest.h>

#include "engine/draw/Material.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/DamagePopupRequest.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::CharacterFeedback;
using game::DamagePopupType;
using game::DamageResult;
using views_test::ViewWorld;

DamageResult Hit(float damage, bool critical = false) {
  DamageResult r;
  r.FinalDamage = damage;
  r.IsCritical = critical;
  return r;
}

DamageResult Dodge() {
  DamageResult r;
  r.IsDodged = true;
  return r;
}

class FeedbackTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    AddViewPools(3);
  }
  // Can be called again within a test: the pointers then refer to the newest unit, while earlier
  // units stay in the scene.
  void MakeUnit(bool materialFlash = true) {
    unit = &views_test::BuildUnit(GetScene(), nullptr, views_test::MakeTemplate("hero", 100.0f),
                                  materialFlash);
    feedback = unit->GetComponent<CharacterFeedback>();
    feedback->pools = pools;
    sprite = unit->FindChild("Sprite")->GetComponent<eng::SpriteRenderer>();
    character = unit->GetComponent<game::CharacterBase>();
  }
  float Flash() const {
    // The fallback of -1 tells a property that was never written from a flash that has faded to 0.
    return sprite->PropertyBlock().GetFloat(eng::Material::kFlashAmount, -1.0f);
  }

  eng::GameObject* unit = nullptr;
  CharacterFeedback* feedback = nullptr;
  eng::SpriteRenderer* sprite = nullptr;
  game::CharacterBase* character = nullptr;
};

TEST_F(FeedbackTest, PopupsFanOutInLanesAndRowsWithinTheRecentWindow) {
  MakeUnit();
  struct Case {
    float wait;  // seconds since the previous popup
    float x;     // offset from the base position
    float y;
  };
  // The first three popups take the centre, left and right lanes, and the fourth starts a second
  // row 0.12 higher. A gap of 0.31 s empties the recent window, so the fifth is back at the centre
  // and the sixth goes left again.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},   {0.1f, -0.22f, 0.0f}, {0.1f, 0.22f, 0.0f},
      {0.05f, 0.0f, 0.12f}, {0.31f, 0.0f, 0.0f},  {0.1f, -0.22f, 0.0f},
  };
  const eng::Vector3 base = feedback->GetDamagePopupBasePosition();
  EXPECT_EQ(base, sprite->GetBounds().center);
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    if (c.wait > 0.0f) StepFor(c.wait);
    // Building a request is enough to take up a lane; no popup has to be shown for the next one to
    // move aside.
    const game::DamagePopupRequest r = feedback->BuildDamagePopupRequest(Hit(5.0f));
    EXPECT_NEAR(r.WorldPosition.x - base.x, c.x, 1e-5f);
    EXPECT_NEAR(r.WorldPosition.y - base.y, c.y, 1e-5f);
    // Side lanes also drift outward, so neighbouring popups move further apart as they rise.
    EXPECT_NEAR(r.MoveOffset.x, c.x < 0 ? -0.28f : (c.x > 0 ? 0.28f : 0.0f), 1e-5f);
  }
}

TEST_F(FeedbackTest, PopupContentAndRise) {
  MakeUnit();
  struct Case {
    DamageResult result;
    const char* content;
    DamagePopupType type;
    float rise;
  };
  // Halves round to the even number: 2.5 shows as 2 and 3.5 as 4. A critical hit rises higher than
  // a normal one and a dodge less high.
  const Case cases[] = {
      {Hit(2.5f), "2", DamagePopupType::NormalDamage, 1.0f},
      {Hit(3.5f), "4", DamagePopupType::NormalDamage, 1.0f},
      {Hit(10.0f, true), "10", DamagePopupType::CriticalDamage, 1.15f},
      {Dodge(), "闪避", DamagePopupType::Dodge, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    StepFor(0.5f);  // each on its own, in the centre lane
    const game::DamagePopupRequest r = feedback->BuildDamagePopupRequest(c.result);
    EXPECT_EQ(r.Content, c.content);
    EXPECT_EQ(r.PopupType, c.type);
    EXPECT_NEAR(r.MoveOffset.y, c.rise, 1e-6f);
  }
}

TEST_F(FeedbackTest, DamageThroughTheUnitShowsAPooledPopupAndAZeroHitShowsNone) {
  MakeUnit();
  const int queued = pools->QueuedCount("DamageText");
  // A hit of zero that was not dodged must not take anything from the pool.
  feedback->ShowDamagePopup(Hit(0.0f));
  EXPECT_EQ(pools->QueuedCount("DamageText"), queued);

  // The damage goes in through the character, so this also covers the link from the unit to its
  // feedback view.
  character->TakeDamage(game::DamageInfo::Plain(5.0f));
  EXPECT_EQ(pools->QueuedCount("DamageText"), queued - 1);
  game::DamageTextPopup* shown = nullptr;
  for (eng::Transform* root : GetScene().Roots())
    if (auto* p = root->GetGameObject().GetComponent<game::DamageTextPopup>())
      if (root->GetGameObject().ActiveSelf()) shown = p;
  ASSERT_NE(shown, nullptr) << "the popup is detached from the pool and playing";
  EXPECT_TRUE(shown->IsPlaying());
  StepFor(1.0f);
  EXPECT_EQ(pools->QueuedCount("DamageText"), queued);
}

TEST_F(FeedbackTest, MaterialFlashFadesThroughThePropertyBlockAndRestarts) {
  MakeUnit(true);
  ASSERT_TRUE(feedback->UsesMaterialHitFlash());
  feedback->PlayHitFlash();
  // Read before any step: the flash must be written by the call itself, not on the next frame.
  EXPECT_GT(Flash(), 0.5f);
  EXPECT_EQ(sprite->PropertyBlock().GetColor(eng::Material::kFlashColor), eng::Color::White());
  StepFor(0.05f);
  EXPECT_LT(Flash(), 0.5f);
  feedback->PlayHitFlash();  // a new hit starts again at full strength
  EXPECT_GT(Flash(), 0.75f);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(Flash(), 0.0f);
  EXPECT_FALSE(feedback->IsFlashPlaying());
  EXPECT_FLOAT_EQ(eng::Material::SpriteEffects()->GetFloat(eng::Material::kFlashAmount), 0.0f)
      << "the shared material is never changed";
}

TEST_F(FeedbackTest, TintFlashWithoutAFlashMaterialReturnsToTheRestingColour) {
  MakeUnit(false);
  ASSERT_FALSE(feedback->UsesMaterialHitFlash());
  const eng::Color rest = sprite->GetColor();
  feedback->PlayHitFlash();
  // Without a flash material the sprite's own colour is brightened, so this needs a resting red
  // below the flash's red.
  EXPECT_GT(sprite->GetColor().r, rest.r);
  StepFor(0.2f);
  EXPECT_EQ(sprite->GetColor(), rest);
  // The tint must leave the property block alone; a value left there would mean both kinds of
  // flash had run.
  EXPECT_FALSE(sprite->PropertyBlock().HasFloat(eng::Material::kFlashAmount));
}

TEST_F(FeedbackTest, TelegraphDurationNeverOutlastsTheWindup) {
  MakeUnit();
  struct Case {
    bool enabled;
    float setting;
    bool hasSkill;
    float windup;
    float expected;
  };
  // The setting is cut to the windup only when there is a skill with a windup above zero: 0.28
  // against 0.1 gives 0.1. A windup of zero or no skill leaves 0.28, a setting of zero is raised
  // to 0.01, and switched off gives 0.
  const Case cases[] = {
      {false, 0.28f, true, 0.1f, 0.0f}, {true, 0.28f, true, 0.1f, 0.1f},
      {true, 0.28f, true, 0.0f, 0.28f}, {true, 0.28f, true, 1.0f, 0.28f},
      {true, 0.0f, true, 0.0f, 0.01f},  {true, 0.28f, false, 0.1f, 0.28f},
  };
  for (const Case& c : cases) {
    feedback->enableSkillTelegraph = c.enabled;
    feedback->skillTelegraphDuration = c.setting;
    EXPECT_FLOAT_EQ(feedback->TelegraphDurationFor(c.hasSkill, c.windup), c.expected)
        << c.enabled << " " << c.setting << " " << c.windup;
  }
}

TEST_F(FeedbackTest, TelegraphSweepsAndSwellsThenHides) {
  MakeUnit();
  // 200 by 100 pixels at 100 pixels per unit make the 2 by 1 unit sprite from which the band's
  // size is worked out below.
  sprite->SetSprite(eng::Sprite::Create(eng::Sprite::White()->GetTexture(),
                                        eng::Rect{0.0f, 0.0f, 200.0f, 100.0f},
                                        eng::Vector2{0.5f, 0.5f}, 100.0f));
  eng::SpriteRenderer* sweep = feedback->TelegraphSweep();
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(feedback->TelegraphRoot()->Name(), "SkillTelegraphRoot");
  EXPECT_EQ(&feedback->TelegraphRoot()->GetTransform().Parent()->GetGameObject(),
            &sprite->GetGameObject());
  EXPECT_FALSE(sweep->Enabled());
  // Two orders above the sprite, so the band is drawn over the unit.
  EXPECT_EQ(sweep->SortingOrder(), sprite->SortingOrder() + 2);

  const eng::Vector3 rest = sprite->GetTransform().LocalScale();
  feedback->PlaySkillTelegraph(0.28f);
  // Half of 0.28 s, where the swell and the band's opacity are well clear of their resting values.
  StepFor(0.14f);
  EXPECT_TRUE(sweep->Enabled());
  EXPECT_GT(sweep->GetColor().a, 0.7f);
  EXPECT_GT(sprite->GetTransform().LocalScale().x, rest.x * 1.04f);
  EXPECT_EQ(sweep->DrawMode(), eng::SpriteDrawMode::Sliced);
  // A 2 x 1 unit sprite: the band is 1.12 times as wide and 0.26 of its height.
  EXPECT_NEAR(sweep->Size().x, 2.24f, 1e-5f);
  EXPECT_NEAR(sweep->Size().y, 0.26f, 1e-5f);

  StepFor(0.3f);
  EXPECT_FALSE(feedback->IsTelegraphPlaying());
  EXPECT_FALSE(sweep->Enabled());
  EXPECT_EQ(sweep->GetColor(), eng::Color::Clear());
  // Compared exactly, because a small leftover would add up over repeated telegraphs.
  EXPECT_EQ(sprite->GetTransform().LocalScale(), rest);
  EXPECT_EQ(feedback->TelegraphRoot()->GetTransform().LocalPosition(), eng::Vector3::Zero());
}

TEST_F(FeedbackTest, PooledMidFlashAndMidTelegraphComesBackAtRest) {
  // Both kinds of flash are covered because they leave traces in different places: one in the
  // property block, the other in the sprite's colour.
  for (bool material : {true, false}) {
    SCOPED_TRACE(material);
    MakeUnit(material);
    const eng::Color rest = sprite->GetColor();
    const eng::Vector3 restScale = sprite->GetTransform().LocalScale();
    feedback->PlaySkillTelegraph(0.28f);
    StepFor(0.1f);
    // Started 0.1 s into a telegraph of 0.28 s, so both effects are running when the unit is
    // switched off.
    feedback->PlayHitFlash();
    unit->SetActive(false);
    // No step comes before these checks: the sprite must be restored during the deactivation
    // itself, as an inactive unit gets no later chance.
    EXPECT_EQ(sprite->GetColor(), rest);
    EXPECT_EQ(sprite->GetTransform().LocalScale(), restScale);
    EXPECT_FALSE(feedback->TelegraphSweep()->Enabled());
    if (material) {
      EXPECT_FLOAT_EQ(Flash(), 0.0f);
    }
    unit->SetActive(true);
    // Time for an effect that survived the deactivation to show itself once the unit is active
    // again.
    StepFor(0.3f);
    EXPECT_EQ(sprite->GetColor(), rest);
    EXPECT_EQ(sprite->GetTransform().LocalScale(), restScale);
  }
}

TEST_F(FeedbackTest, AHitWhileSwollenEndsAtTheRestingScale) {
  MakeUnit();
  const eng::Vector3 rest = sprite->GetTransform().LocalScale();
  feedback->PlaySkillTelegraph(0.28f);
  StepFor(0.14f);
  // The hit lands while the sprite is enlarged. If that size were taken as the resting one, the
  // unit would stay swollen.
  character->TakeDamage(game::DamageInfo::Plain(3.0f));
  StepFor(0.3f);
  EXPECT_EQ(sprite->GetTransform().LocalScale(), rest);
  EXPECT_FALSE(feedback->IsFlashPlaying());
}

}  // namespace
