/*
 * Runs whole battles on a scene built by GameRoot and checks that the views and the battle logic
 * keep in step. SetUp builds small pools of known size and listens for the battle's end; Prepare
 * then supplies one hero and one foe, and must come before StartBattle. The tests step frame by
 * frame and compare health, outcome and pool counts, since an object that was not returned shows
 * up as a count below the size set in SetUp. The last test starts no battle and calls the view
 * installation hook directly.
 */
#include <gtest/gtest.h>

#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Scene/GameRoot.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/UI/Battle/BattleShootView.h"
#include "game/UI/Battle/BattleUnitMotion.h"
#include "game/UI/Battle/BattleUnitViews.h"
#include "game/UI/Battle/SkillProjectileView.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using views_test::ViewWorld;

// A battle with the game's views installed on pooled units.
class BattleViewsTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    // One factory serves both the player and the enemy pool, so all pooled units are built from
    // the same template. It captures the fixture because that template is a member.
    auto factory = [this](eng::Scene& s, eng::Transform* p) {
      return &views_test::BuildUnit(s, p, unitTemplate);
    };
    game::GameRootOptions options{.ui = false,
                                  .audio = false,
                                  .resources = false,
                                  .enemies = false,
                                  .inventory = false,
                                  .base = false};
    options.playerUnit = options.enemyUnit = factory;
    // These sizes are the numbers the tests later expect back in the queues. Changing one means
    // changing those checks, and also the 2 from which the ranged test subtracts.
    options.playerUnitCount = options.enemyUnitCount = 2;
    options.bulletTracerCount = options.hitImpactCount = 2;
    options.damageTextCount = 4;
    const game::GameRoot root = game::GameRoot::Build(GetScene(), options);
    // Points the fixture's inherited pools at the ones this battle uses, so that the queue counts
    // are read from the right place.
    pools = root.pools;
    roster = root.roster;
    manager = root.battle;
    manager->settings.playerStartColumn = 0;
    manager->settings.enemyStartColumn = 3;
    manager->settings.verboseLog = false;
    // The time is taken inside the event, so the measured gap does not depend on when the test
    // loop next looks.
    manager->OnBattleEnded.Add([this](game::BattleOutcome o) {
      outcome = o;
      endedAt = eng::Time::Now();
    });
  }

  void Prepare(float playerAttack, float enemyHealth) {
    auto heroT = views_test::MakeTemplate("hero", 300.0f, playerAttack);
    auto foeT = views_test::MakeTemplate("foe", enemyHealth, 4.0f);
    hero = views_test::MakeRuntime(heroT);
    foe = views_test::MakeRuntime(foeT);
    roster->playerCharacterList = {hero};
    // The active party is chosen by id, so the hero has to be entered twice: as a runtime in the
    // character list and by its id here.
    roster->activePartyCharacterIds = {hero->CharacterId()};
    manager->SetEnemyCharacterList({foe});
  }

  std::shared_ptr<game::CharacterStatTemplateSO> unitTemplate = views_test::MakeTemplate("pooled");
  game::PlayerManager* roster = nullptr;
  game::BattleManager* manager = nullptr;
  std::shared_ptr<game::CharacterRuntime> hero;
  std::shared_ptr<game::CharacterRuntime> foe;
  game::BattleOutcome outcome = game::BattleOutcome::None;
  float endedAt = -1.0f;
};

TEST_F(BattleViewsTest, BattleWithMotionEndsAfterTheLastDissolveAndReturnsEverything) {
  Prepare(30.0f, 70.0f);
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());
  ASSERT_EQ(manager->AllUnits().size(), 2u);
  for (const auto& unit : manager->AllUnits()) {
    eng::GameObject& obj = unit->Character()->GetGameObject();
    EXPECT_NE(obj.GetComponent<game::BattleUnitMotion>(), nullptr);
    EXPECT_NE(obj.GetComponent<game::BattleShootView>(), nullptr);
  }
  float diedAt = -1.0f;
  // A limit in game time, so that a battle which never ends fails the test instead of hanging it.
  const float limit = eng::Time::Now() + 60.0f;
  while (manager->IsBattleRunning() && eng::Time::Now() < limit) {
    Step();
    // The death is noticed only after the step in which it happened, so diedAt can be late by part
    // of a frame. The lower bound below allows 1.5 frames for that.
    if (diedAt < 0.0f && !foe->IsAlive()) diedAt = eng::Time::Now();
  }
  ASSERT_EQ(outcome, game::BattleOutcome::PlayerWin);
  ASSERT_GE(diedAt, 0.0f);
  // 0.44 s is the dissolve's delay and duration together. An earlier end would put the unit back
  // in its pool while it was still dissolving.
  EXPECT_GE(endedAt - diedAt, 0.44f - 1.5f / 60.0f) << "the result waits for the dissolve";
  EXPECT_LE(endedAt - diedAt, 0.44f + 3.0f / 60.0f);

  StepFor(1.0f);  // popups still rising go home by themselves
  EXPECT_EQ(pools->QueuedCount("PlayerCharacter"), 2);
  EXPECT_EQ(pools->QueuedCount("EnemyCharacter"), 2);
  EXPECT_EQ(pools->QueuedCount("DamageText"), 4);
  EXPECT_EQ(pools->QueuedCount("BulletTracer"), 2);
  EXPECT_EQ(pools->QueuedCount("HitImpact"), 2);
}

TEST_F(BattleViewsTest, StoppingMidFlightLandsNothingAndLeavesNothingRunning) {
  // An attack of 1 against 500 health keeps the battle from being decided before it is stopped.
  Prepare(1.0f, 500.0f);
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());
  auto style = std::make_shared<game::SkillProjectileStyleSO>();
  int landed = 0;
  // The eight-unit path is long enough for the projectile to be still in the air when the battle
  // stops 0.2 s later.
  ASSERT_TRUE(game::SkillProjectileLauncher::Spawn(GetScene(), style, {0, 0, 0}, {8, 0, 0},
                                                   [&] { ++landed; }));
  StepFor(0.2f);
  manager->StopBattle();
  // Leaves time for a landing callback that survived the stop to run and be counted.
  StepFor(1.0f);
  EXPECT_EQ(landed, 0);
  // Objects in flight are detached from their pools, so leftovers are looked for among the scene
  // roots.
  for (eng::Transform* root : GetScene().Roots()) {
    EXPECT_EQ(root->GetGameObject().GetComponent<game::SkillProjectileView>(), nullptr);
    EXPECT_NE(root->GetGameObject().Name(), "BulletTracer");
    EXPECT_NE(root->GetGameObject().Name(), "HitImpact");
  }
  EXPECT_EQ(pools->QueuedCount("PlayerCharacter"), 2);
  EXPECT_EQ(pools->QueuedCount("EnemyCharacter"), 2);

  // Launched outside a battle, a projectile lands as usual.
  ASSERT_TRUE(game::SkillProjectileLauncher::Spawn(GetScene(), style, {0, 0, 0}, {1, 0, 0},
                                                   [&] { ++landed; }));
  StepFor(0.3f);
  EXPECT_EQ(landed, 1);
}

TEST_F(BattleViewsTest, ARangedHitLandsOnceWhenItsTracerArrives) {
  // An attack of 7 against 1000 health keeps the foe alive through the three seconds watched
  // below.
  Prepare(7.0f, 1000.0f);
  auto weapon = std::make_shared<game::EquipmentData>();
  weapon->itemSubType = game::ItemSubType::Weapon;
  // Template() hands out a pointer to const, so the cast is needed to adjust the template that
  // Prepare made.
  auto heroT = std::const_pointer_cast<game::CharacterStatTemplateSO>(hero->Template());
  // A range of 4 covers the gap between start columns 0 and 3. With no movement on either side the
  // distance stays the same for every shot.
  heroT->BaseAttackRange = 4;
  heroT->BaseMoveRange = 0;
  heroT->DefaultWeapon.Set(weapon);
  auto foeT = std::const_pointer_cast<game::CharacterStatTemplateSO>(foe->Template());
  foeT->BaseMoveRange = 0;  // out of reach: only the hero acts
  // The runtimes are made again after the template edits, so that anything read from the template
  // at creation sees the new weapon and ranges. The roster and the enemy list must then be given
  // the new objects, or the battle would use the old ones.
  hero = views_test::MakeRuntime(heroT);
  foe = views_test::MakeRuntime(foeT);
  roster->playerCharacterList = {hero};
  roster->activePartyCharacterIds = {hero->CharacterId()};
  manager->SetEnemyCharacterList({foe});
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());

  int launches = 0;
  int hits = 0;
  float launchAt = -1.0f;
  int tracersOut = 0;
  float health = foe->Stats()->CurrentHealth;
  const float until = eng::Time::Now() + 3.0f;
  while (eng::Time::Now() < until) {
    Step();
    const int out = 2 - pools->QueuedCount("BulletTracer");
    // Only a rise in the count is a launch; a tracer that stays out for many frames is counted
    // once.
    if (out > tracersOut) {
      ++launches;
      launchAt = eng::Time::Now();
    }
    tracersOut = out;
    if (foe->Stats()->CurrentHealth < health) {
      ++hits;
      health = foe->Stats()->CurrentHealth;
      // About five units of flight: the longest tracer time.
      EXPECT_NEAR(eng::Time::Now() - launchAt, 0.18f, 2.5f / 60.0f) << "hit " << hits;
      // Both are read after the same step, so the tracer must be returned no later than the frame
      // in which the damage lands.
      EXPECT_EQ(tracersOut, 0) << "the tracer is back when the hit lands";
    }
  }
  EXPECT_GE(launches, 2);
  // The last shot may still be in the air when the time runs out, so hits may trail launches by
  // one. More hits than launches would mean that a shot landed twice.
  EXPECT_GE(hits, launches - 1);
  EXPECT_LE(hits, launches);
}

// A binder that does nothing; only its presence and its address matter to the test.
class StubHud : public game::BattleHudBinderBase {
 public:
  void InitializeForUnit(game::CharacterBase&, const game::CharacterHudTemplate&, eng::Vector3,
                         eng::Camera*) override {}
};

TEST_F(BattleViewsTest, InstallAddsOnlyMissingViewsAndChainsAnEarlierHook) {
  auto& obj = GetScene().CreateObject("Bare");
  auto& spriteObj = GetScene().CreateObject("Sprite", obj);
  // The effects material has to be on the sprite before the views are installed, since the flash
  // check below depends on the feedback view finding it.
  spriteObj.AddComponent<eng::SpriteRenderer>().SetSharedMaterial(eng::Material::SpriteEffects());
  obj.AddComponent<game::BattleUnitDeathView>();
  auto& unit = obj.AddComponent<game::PlayerCharacter>(views_test::MakeTemplate("bare"));
  // The shoot and death views are already present, so the installation must keep them and add only
  // the motion and the feedback.
  auto& ownShot = obj.AddComponent<game::BattleShootView>();

  int earlier = 0;
  game::BattleManager& battle = *manager;
  battle.services.installUnitViews = [&](eng::GameObject& o, game::CharacterBase&) {
    ++earlier;
    // The hook runs on both installs, so without this check the unit would end up with two
    // binders.
    if (!o.GetComponent<StubHud>()) o.AddComponent<StubHud>();
  };
  // Register has to come after the hook above is set, because it chains the hook it finds at that
  // moment.
  game::BattleUnitViews::Register(battle, pools);
  battle.services.installUnitViews(obj, unit);
  // Installing twice stands for a pooled unit being used again: the second pass must not duplicate
  // any view.
  battle.services.installUnitViews(obj, unit);

  EXPECT_EQ(earlier, 2);
  EXPECT_EQ(obj.GetComponent<game::BattleShootView>(), &ownShot);
  EXPECT_EQ(obj.GetComponents<game::BattleUnitMotion>().size(), 1u);
  EXPECT_EQ(obj.GetComponents<game::CharacterFeedback>().size(), 1u);
  auto* feedback = obj.GetComponent<game::CharacterFeedback>();
  EXPECT_TRUE(feedback->UsesMaterialHitFlash()) << "a late feedback view still reads the template";
  // The death view was added before any binder existed, so the link must be made during
  // installation.
  EXPECT_EQ(obj.GetComponent<game::BattleUnitDeathView>()->hudBinder.Get(),
            obj.GetComponent<StubHud>());
}

}  // namespace
