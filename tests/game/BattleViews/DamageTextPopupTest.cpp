/*
 * Plays damage popups taken from a pool and follows each from its style lookup through rise and
 * fade to its return. The pool holds a single popup, so Take empties it, and the popup must come
 * back before Take is called again. A finished popup restores its scale and goes back to the pool,
 * or only deactivates when there is none. The tests also cover fallback values and a popup that is
 * switched off before it finishes.
 */
#include <gtest/gtest.h>

#include "game/UI/Battle/BattleViewTemplates.h"
#include "game/UI/Battle/DamageTextPopup.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::DamagePopupRequest;
using game::DamagePopupStyleEntry;
using game::DamagePopupType;
using game::DamageTextPopup;
using views_test::ViewWorld;

class PopupTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    AddViewPools(1);
  }
  // Takes the popup out and detaches it from the pool's hierarchy before use. It is also given the
  // pools pointer, through which it can return itself when it has finished.
  DamageTextPopup* Take() {
    eng::GameObject* obj = pools->GetPooledObject("DamageText");
    obj->GetTransform().SetParent(nullptr, true);
    auto* popup = obj->GetComponent<DamageTextPopup>();
    popup->pools = pools;
    return popup;
  }
  static eng::TextLabel* Label(DamageTextPopup* p) {
    return p->GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  }
};

TEST_F(PopupTest, StylePerTypeWithFallbacks) {
  DamageTextPopup* popup = Take();
  struct Case {
    DamagePopupType type;
    DamagePopupType style;
  };
  for (const Case c : {Case{DamagePopupType::NormalDamage, DamagePopupType::NormalDamage},
                       Case{DamagePopupType::CriticalDamage, DamagePopupType::CriticalDamage},
                       Case{DamagePopupType::Dodge, DamagePopupType::Dodge},
                       Case{DamagePopupType::None, DamagePopupType::NormalDamage}}) {
    auto style = popup->GetStyle(c.type);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->popupType, c.style);
  }
  // With only a dodge entry there is no normal style to fall back on, so a critical hit finds
  // nothing. An empty list is different: it brings back the built-in styles, hence the 1.35 below.
  popup->styles = {DamagePopupStyleEntry{DamagePopupType::Dodge, eng::Color::Blue(), 1.15f, 0.9f}};
  EXPECT_FALSE(popup->GetStyle(DamagePopupType::CriticalDamage).has_value());
  popup->styles.clear();
  EXPECT_EQ(popup->GetStyle(DamagePopupType::CriticalDamage)->scaleMultiplier, 1.35f);
}

TEST_F(PopupTest, PlaysRisesFadesAndGoesBackToItsPoolAfterItsStyledTime) {
  struct Case {
    DamagePopupType type;
    float seconds;
    float scale;
    eng::Color color;
  };
  // The base time of 0.8 s is scaled by style: 0.8 x 1.1 = 0.88 for a critical hit and 0.8 x 0.9 =
  // 0.72 for a dodge.
  const Case cases[] = {
      {DamagePopupType::NormalDamage, 0.8f, 1.0f, eng::Color(1, 1, 1, 1)},
      {DamagePopupType::CriticalDamage, 0.88f, 1.35f, eng::Color(1, 0, 0, 1)},
      {DamagePopupType::Dodge, 0.72f, 1.15f, eng::Color(0.75f, 0.95f, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    DamageTextPopup* popup = Take();
    // Shows that the only popup is out, so the later count of 1 can come only from its return.
    ASSERT_EQ(pools->QueuedCount("DamageText"), 0);
    const float start = eng::Time::Now();
    popup->Play(DamagePopupRequest{"12", c.type, {1.0f, 1.0f, 0.0f}, {0.0f, 2.0f, 0.0f}});
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
    EXPECT_EQ(Label(popup)->GetText(), "12");
    EXPECT_NEAR(popup->GetTransform().LocalScale().x, c.scale, 1e-6f);
    EXPECT_NEAR(popup->ActiveDuration(), c.seconds, 1e-6f);

    StepFor(c.seconds / 2.0f);
    const eng::Color mid = Label(popup)->GetColor();
    // Only the alpha fades; the colour keeps the style's red through the whole play.
    EXPECT_EQ(mid.r, c.color.r);
    EXPECT_GT(mid.a, 0.0f);
    EXPECT_LT(mid.a, 1.0f);
    EXPECT_GT(popup->GetTransform().Position().y, 1.0f);

    StepUntil([&] { return pools->QueuedCount("DamageText") == 1; });
    // Frame granularity: the first step may see no delta, and float sums land just short.
    EXPECT_NEAR(eng::Time::Now() - start, c.seconds, 3.5f / 60.0f);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    EXPECT_EQ(Label(popup)->GetColor().a, 0.0f);
    // The critical case has scaled the popup to 1.35. Without this reset the next user of the same
    // object would start from the wrong size.
    EXPECT_EQ(popup->GetTransform().LocalScale(), eng::Vector3::One());
  }
}

TEST_F(PopupTest, TinyMoveOffsetAndZeroDurationFallBack) {
  DamageTextPopup* popup = Take();
  // An offset of 0.005 is too small to be seen, so the default rise of one unit replaces it.
  popup->Play(DamagePopupRequest{"1", DamagePopupType::NormalDamage, {}, {0.0f, 0.005f, 0.0f}});
  EXPECT_EQ(popup->ActiveMoveOffset(), (eng::Vector3{0.0f, 1.0f, 0.0f}));

  popup->duration = 0.0f;
  // Played again while the first run is still active, so the new duration must replace the old
  // one.
  popup->Play(DamagePopupRequest{"1", DamagePopupType::NormalDamage, {}, {}});
  EXPECT_FLOAT_EQ(popup->ActiveDuration(), 0.01f);
  // 0.01 s is shorter than a frame, yet two steps are given because the first may pass no time.
  Step();
  Step();
  EXPECT_EQ(pools->QueuedCount("DamageText"), 1);
}

TEST_F(PopupTest, DisabledMidPlayRestoresScaleAndIsNotReturned) {
  DamageTextPopup* popup = Take();
  popup->Play(DamagePopupRequest{"7", DamagePopupType::CriticalDamage, {}, {}});
  StepFor(0.2f);
  // Switching the object off from outside is not the same as finishing: the scale is restored but
  // the popup does not return itself, so the pool stays one short.
  popup->GetGameObject().SetActive(false);
  EXPECT_FALSE(popup->IsPlaying());
  EXPECT_EQ(popup->GetTransform().LocalScale(), eng::Vector3::One());
  StepFor(1.0f);
  EXPECT_EQ(pools->QueuedCount("DamageText"), 0);
}

TEST_F(PopupTest, TheBuiltInTemplateKeepsItsCanvasScale) {
  eng::GameObject* obj = game::BattleViewTemplates::MakeDamageText(GetScene(), nullptr);
  auto* popup = obj->GetComponent<DamageTextPopup>();
  ASSERT_NE(popup, nullptr);
  popup->Play(DamagePopupRequest{"88", DamagePopupType::CriticalDamage, {2, 3, 0}, {}});
  EXPECT_EQ(Label(popup)->GetText(), "88");
  // The style multiplies the scale the object was built with, 0.01 x 1.35 = 0.0135. Setting 1.35
  // directly would make the text a hundred times too large.
  EXPECT_NEAR(obj->GetTransform().LocalScale().x, 0.01f * 1.35f, 1e-7f);
  StepFor(1.0f);
  EXPECT_FALSE(obj->ActiveSelf());
  // The scale goes back to the template's 0.01 and not to one as for the pooled popup above, so
  // the resting scale belongs to each object.
  EXPECT_NEAR(obj->GetTransform().LocalScale().x, 0.01f, 1e-7f);
}

TEST_F(PopupTest, WithoutPoolServiceThePopupOnlyDeactivates) {
  auto& obj = *views_test::BuildDamageText(GetScene(), nullptr);
  auto* popup = obj.GetComponent<DamageTextPopup>();
  // Takes the pool service away before the popup plays. The step lets the destruction complete,
  // and the fixture's pools must not be used after it.
  GetScene().Destroy(pools->GetGameObject());
  Step();
  popup->Play(DamagePopupRequest{"3", DamagePopupType::NormalDamage, {}, {}});
  StepFor(1.0f);
  EXPECT_FALSE(obj.ActiveSelf());
}

}  // namespace
