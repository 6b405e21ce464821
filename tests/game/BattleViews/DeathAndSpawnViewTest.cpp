/*
 * Checks how a unit leaves and enters the field: the dissolve at death and the growing pop of a
 * summoned unit. The death tests wire two sprites and a recording HUD to the view by hand, then
 * play, interrupt or block the sequence and read the dissolve amount from the property blocks. The
 * spawn tests follow the unit's local scale in the same way. Both views must put back what they
 * changed when they are reset or switched off midway, because units are pooled and used again.
 */
#include <gtest/gtest.h>

#include "engine/draw/Material.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/BattleUnitMotion.h"
#include "game/UI/Battle/BattleUnitSummonSpawnView.h"
#include "game/UI/Battle/HudVisibilityControl.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::BattleUnitDeathView;
using game::BattleUnitSummonSpawnView;
using views_test::ViewWorld;

// Implements both interfaces on one object: the death view is handed only the binder, and has to
// reach the visibility control through it.
class RecordingHud : public game::BattleHudBinderBase, public game::HudVisibilityControl {
 public:
  void InitializeForUnit(game::CharacterBase&, const game::CharacterHudTemplate&, eng::Vector3,
                         eng::Camera*) override {}
  void SetHudVisible(bool v) override { visible = v; }
  bool visible = true;
};

class DeathViewTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    unit = &GetScene().CreateObject("Unit");
    // Two sprites, so that a dissolve which reached only the first renderer would be noticed.
    for (int i = 0; i < 2; ++i) {
      auto& child = GetScene().CreateObject("Sprite", *unit);
      sprites.push_back(&child.AddComponent<eng::SpriteRenderer>());
    }
    hud = &unit->AddComponent<RecordingHud>();
    view = &unit->AddComponent<BattleUnitDeathView>();
    for (auto* s : sprites) view->dissolveRenderers.push_back(eng::Ref<eng::SpriteRenderer>(s));
    view->hudBinder = eng::Ref<game::BattleHudBinderBase>(hud);
  }
  float Amount(int i) const {
    // Gives -1 when no amount was ever written, which keeps an untouched sprite apart from one
    // that is whole at 0.
    return sprites[i]->PropertyBlock().GetFloat(eng::Material::kDissolveAmount, -1.0f);
  }

  eng::GameObject* unit = nullptr;
  std::vector<eng::SpriteRenderer*> sprites;
  RecordingHud* hud = nullptr;
  BattleUnitDeathView* view = nullptr;
};

TEST_F(DeathViewTest, DissolvePlaysForDelayPlusDurationThenHidesTheSprites) {
  const float start = eng::Time::Now();
  view->PlayDeathSequence();
  ASSERT_TRUE(view->IsPlaying());
  // The HUD is hidden and the first values are written by the call itself, before any frame has
  // passed.
  EXPECT_FALSE(hud->visible);
  EXPECT_FLOAT_EQ(Amount(0), 0.0f);
  const auto& block = sprites[1]->PropertyBlock();
  EXPECT_FLOAT_EQ(block.GetFloat(eng::Material::kDissolveEdgeWidth), 0.08f);
  EXPECT_FLOAT_EQ(block.GetFloat(eng::Material::kDissolveNoiseScale), 14.0f);
  EXPECT_EQ(block.GetColor(eng::Material::kDissolveEdgeColor), eng::Color(1.0f, 0.72f, 0.3f, 1.0f));

  // If this call restarted the dissolve, or a second one ran beside it, the total time measured
  // from start would no longer fit 0.44 s.
  view->PlayDeathSequence();  // a second call changes nothing
  StepFor(0.25f);
  EXPECT_GT(Amount(0), 0.0f);
  EXPECT_LT(Amount(0), 1.0f);
  EXPECT_EQ(Amount(0), Amount(1));

  const float took = StepUntil([&] { return !view->IsPlaying(); });
  // Measured from start because took leaves out the 0.25 s stepped before it.
  EXPECT_GE(eng::Time::Now() - start, 0.44f - 1e-4f);
  EXPECT_LE(eng::Time::Now() - start, 0.44f + 2.0f / 60.0f);
  (void)took;
  EXPECT_FLOAT_EQ(Amount(0), 1.0f);
  // The renderers are switched off as well as fully dissolved, so a reset has to undo both.
  EXPECT_FALSE(sprites[0]->Enabled());
  EXPECT_FALSE(sprites[1]->Enabled());
}

TEST_F(DeathViewTest, ResetMidDissolveMakesTheUnitWholeAgain) {
  view->PlayDeathSequence();
  StepFor(0.2f);
  view->ResetToAliveState();
  EXPECT_FALSE(view->IsPlaying());
  EXPECT_TRUE(hud->visible);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(sprites[i]->Enabled());
    EXPECT_FLOAT_EQ(Amount(i), 0.0f);
  }
  // Longer than the rest of the dissolve, so a routine still running would have raised the amount
  // again.
  StepFor(0.5f);
  EXPECT_FLOAT_EQ(Amount(0), 0.0f) << "the stopped dissolve does not go on";
}

TEST_F(DeathViewTest, PoolingMidDissolveDoesNotLeaveItPlaying) {
  view->PlayDeathSequence();
  StepFor(0.1f);
  unit->SetActive(false);
  // Read while the unit is still inactive: the view must stop by itself and not wait for the next
  // activation.
  EXPECT_FALSE(view->IsPlaying());
  unit->SetActive(true);
  EXPECT_TRUE(sprites[0]->Enabled());
  EXPECT_FLOAT_EQ(Amount(0), 0.0f);
}

TEST_F(DeathViewTest, NothingPlaysWithoutRenderersOrWhileSwitchedOff) {
  view->dissolveRenderers.clear();
  view->PlayDeathSequence();
  EXPECT_FALSE(view->IsPlaying());

  // The renderer is put back so that the switched-off view is the only reason left for nothing to
  // play.
  view->dissolveRenderers.push_back(eng::Ref<eng::SpriteRenderer>(sprites[0]));
  view->SetEnabled(false);
  view->PlayDeathSequence();
  EXPECT_FALSE(view->IsPlaying());
}

TEST_F(DeathViewTest, AUnitKilledMidLungeDissolvesAtItsRestPose) {
  // Added after the death view, so the view has to find the motion later than its own creation.
  auto& motion = unit->AddComponent<game::BattleUnitMotion>();
  motion.SetOriginFromCurrent();
  host->StartRoutine(motion.PlayAttackMotion({3.0f, 0.0f, 0.0f}));
  StepFor(0.06f);
  ASSERT_GT(unit->GetTransform().Position().x, 0.0f);
  view->PlayDeathSequence();
  // Checked with no step in between: the death call itself puts the unit back on its origin. The
  // second check shows that the cut lunge does not push it away again.
  EXPECT_EQ(unit->GetTransform().Position(), eng::Vector3::Zero());
  StepFor(0.2f);
  EXPECT_EQ(unit->GetTransform().Position(), eng::Vector3::Zero());
}

class SpawnViewTest : public ViewWorld {};

TEST_F(SpawnViewTest, GrowsFromTheCapturedScaleWithOvershoot) {
  auto& unit = GetScene().CreateObject("Summon");
  unit.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
  auto& view = unit.AddComponent<BattleUnitSummonSpawnView>();
  view.PlaySpawnAnimation();
  // The pop starts at 0.05 of the captured scale, 2 x 0.05 = 0.1, and the call applies it at once
  // so the unit does not flash at full size.
  EXPECT_NEAR(unit.GetTransform().LocalScale().x, 0.1f, 1e-6f);
  float peak = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Step();
    // The overshoot lasts only a few frames, so the largest scale is gathered on each step instead
    // of being sampled at one moment.
    peak = std::max(peak, unit.GetTransform().LocalScale().x);
  }
  EXPECT_GT(peak, 2.0f) << "the out-back ease overshoots";
  EXPECT_FALSE(view.IsPlaying());
  EXPECT_FLOAT_EQ(unit.GetTransform().LocalScale().x, 2.0f);

  // Captured once: a later scale change does not become the resting scale.
  unit.GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f});
  // Goes back to 2, the scale captured earlier, and not to the 3 set just above.
  view.ResetVisual();
  EXPECT_EQ(unit.GetTransform().LocalScale(), (eng::Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(SpawnViewTest, MultiplierAboveOneIsFullSizeAndResetStopsThePop) {
  auto& unit = GetScene().CreateObject("Summon");
  auto& view = unit.AddComponent<BattleUnitSummonSpawnView>();
  // The multiplier is held to one, so the pop starts and ends at the resting scale and the unit
  // does not visibly change.
  view.startScaleMultiplier = 5.0f;
  view.PlaySpawnAnimation();
  EXPECT_EQ(unit.GetTransform().LocalScale(), eng::Vector3::One());
  StepFor(0.1f);
  EXPECT_NEAR(unit.GetTransform().LocalScale().x, 1.0f, 1e-5f);

  view.startScaleMultiplier = 0.05f;
  view.PlaySpawnAnimation();
  StepFor(0.05f);
  // The pop is still under way after 0.05 s, so the resting scale checked below must come from the
  // switch-off and not from the animation's end.
  view.SetEnabled(false);  // the battle's clean-up
  EXPECT_FALSE(view.IsPlaying());
  EXPECT_EQ(unit.GetTransform().LocalScale(), eng::Vector3::One());
}

}  // namespace
