/*
 * Steps whole battles in a test world and checks how a unit paces its actions, pays for its shots,
 * and lets motions and flight times delay the damage. A test usually builds both sides through
 * Duel, adjusts equipment, mana or the manager's service hooks, then starts the battle, steps it
 * and reads the outcome from the runtimes' stats. Fake shot and motion components reach the units
 * through the installUnitViews hook, which has to be set before the battle starts. Their counters
 * are static, so they outlive battles and tests and must be reset by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/Battle/BattleShootViewBase.h"
#include "game/Battle/BattleUnitMotionBase.h"
#include "game/Characters/CharacterStats.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using battle_test::BattleWorld;
using battle_test::MakeRuntime;
using battle_test::MakeTemplate;
using battle_test::TemplateSpec;
using game::BattleUnitController;

// A shot that takes a fixed flight time.
class SlowShot : public game::BattleShootViewBase {
 public:
  static inline float flight = 0.5f;
  static inline int shots = 0;
  eng::Routine PlayShot(eng::Vector3) override {
    // Counted before the wait, so the number means shots fired, not shots landed. A test can
    // therefore notice a shot that is still in the air and stop the battle around it.
    ++shots;
    co_await eng::WaitForSeconds{flight};
  }
};

// A lunge and a knock-back that take time and count themselves.
class TimedMotion : public game::BattleUnitMotionBase {
 public:
  // Static because the battle creates the components itself; a test reads totals over the units of
  // both sides.
  static inline int lunges = 0;
  static inline int walks = 0;
  void SetOriginFromCurrent() override {}
  void SnapToOrigin() override {}
  eng::Routine PlayAttackMotion(eng::Vector3) override {
    ++lunges;
    co_await eng::WaitForSeconds{0.26f};
  }
  eng::Routine PlayHitMotion(eng::Vector3) override { co_await eng::WaitForSeconds{0.2f}; }
  // The path is taken by value, so the coroutine owns it and can still read it after the wait. It
  // must hold at least one point, since the last one becomes the position. The unit stays at its
  // old place for 0.16 s and then jumps.
  eng::Routine PlayMoveMotion(std::vector<eng::Vector3> path, int) override {
    ++walks;
    co_await eng::WaitForSeconds{0.16f};
    GetTransform().SetPosition(path.back());
  }
};

// Tweened motions where a knock-back kills the running lunge, as the real motion does.
class TweenedMotion : public game::BattleUnitMotionBase {
 public:
  // Indexed by the number each component was given when it was added. It has to be sized to the
  // number of units before the first lunge, because PlayAttackMotion does not check the index.
  static inline std::vector<int> lungesByUnit;
  int index = 0;
  // The latest tween of the transform, shared by lunge and knock-back so that either can kill the
  // other's.
  eng::TweenerPtr<eng::Vector3> current;
  void SetOriginFromCurrent() override {}
  void SnapToOrigin() override {}
  eng::Routine PlayAttackMotion(eng::Vector3 target) override {
    ++lungesByUnit[static_cast<size_t>(index)];
    if (current) current->Kill();
    auto tween = eng::Tweens::Move(GetTransform(), target, 0.3f);
    current = tween;
    // The local handle stays valid although a knock-back may replace current during the wait. The
    // wait has to end on a kill as well as on arrival, or this routine would never resume.
    co_await tween->WaitForEnd();
  }
  eng::Routine PlayHitMotion(eng::Vector3) override {
    if (current) current->Kill();
    // Start and target are the same position, so the tween moves nothing and only takes up 0.2 s.
    auto tween = eng::Tweens::Move(GetTransform(), GetTransform().Position(), 0.2f);
    current = tween;
    co_await tween->WaitForEnd();
  }
  eng::Routine PlayMoveMotion(std::vector<eng::Vector3> path, int) override {
    GetTransform().SetPosition(path.back());
    co_return;
  }
};

// A cost of 0 gives a weapon whose shots are free. The caller has to keep the pointer alive when
// the weapon is only set as a template's default.
std::shared_ptr<game::EquipmentData> Weapon(float cost) {
  auto w = std::make_shared<game::EquipmentData>();
  w->id = w->itemID = "rifle";
  w->itemSubType = game::ItemSubType::Weapon;
  w->manaCostPerShot = cost;
  return w;
}

// Fixture that adds a one-against-one set-up and a hit timer to the shared battle world. The timer
// watches enemy, so a test that builds its sides without Duel must set that field itself before
// timing.
class BattleUnitControllerTest : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    // Static counters carry over from an earlier test in the same process. The one of
    // TweenedMotion is not reset here; the test that uses it sets it.
    SlowShot::shots = 0;
    TimedMotion::lunges = TimedMotion::walks = 0;
  }

  // One party member against one sturdy enemy that does no harm.
  std::shared_ptr<game::CharacterRuntime> Duel(TemplateSpec hero, TemplateSpec foe = {}) {
    // Both ids are overwritten, whatever the caller put in. The returned hero can still be given
    // equipment and mana, which has to happen before StartBattle if the first action is to see it.
    hero.id = "hero";
    foe.id = "foe";
    auto heroRuntime = MakeRuntime(MakeTemplate(hero));
    SetParty({heroRuntime});
    enemy = MakeRuntime(MakeTemplate(foe));
    manager->SetEnemyCharacterList({enemy});
    return heroRuntime;
  }

  // Needs a prepared or running battle whose first player unit has a character; nothing is checked
  // on the way. The reference belongs to that battle's object, so it has to be fetched again for a
  // new battle.
  BattleUnitController& HeroController() {
    return *manager->PlayerUnits()[0]
                ->Character()
                ->GetGameObject()
                .GetComponent<BattleUnitController>();
  }

  // Steps until the enemy has lost health; returns the seconds that took (or -1).
  float TimeToFirstHit(float limit) {
    // The baseline is the health at the moment of the call, so damage dealt earlier goes
    // unnoticed. The battle advances inside this method and halts at the step of the first hit,
    // which lets callers check mana or distance as they stand right after one strike.
    const float start = eng::Time::Now();
    const float full = enemy->Stats()->CurrentHealth;
    while (eng::Time::Now() - start < limit) {
      Step();
      if (enemy->Stats()->CurrentHealth < full) return eng::Time::Now() - start;
    }
    return -1.0f;
  }

  std::shared_ptr<game::CharacterRuntime> enemy;
  // Calls of the consume hook, counted whether or not the hook reports success.
  int consumed = 0;
};

TEST_F(BattleUnitControllerTest, IntervalAndWindUp) {
  struct Row {
    float interval, multiplier, expected;
  };
  // The interval is divided by the multiplier, which is held at 0.05 or more: 2 / 0.05 = 40 for a
  // zero multiplier and 1 / 0.05 = 20 for a negative one. The second argument is the shortest
  // result allowed, so 0.05 / 1 is raised to 0.1.
  for (const Row& r : {Row{2, 0, 40}, Row{2, 4, 0.5f}, Row{0.05f, 1, 0.1f}, Row{1, -3, 20}}) {
    auto t = MakeTemplate({.interval = r.interval});
    t->BaseAttackSpeedMultiplier = r.multiplier;
    game::CharacterStats stats(*t);
    EXPECT_FLOAT_EQ(BattleUnitController::ActionInterval(&stats, 0.1f), r.expected)
        << r.interval << " / " << r.multiplier;
  }
  // The wind-up is 35% of the interval, up to 0.3 s: 0.5 x 0.35 = 0.175, while 2 x 0.35 = 0.7 is
  // cut to 0.3.
  EXPECT_FLOAT_EQ(BattleUnitController::WindUpDuration(0.5f), 0.175f);
  EXPECT_FLOAT_EQ(BattleUnitController::WindUpDuration(2.0f), 0.3f);
}

TEST_F(BattleUnitControllerTest, BasicAttackContext) {
  struct Row {
    const char* name;
    int range;
    bool equipped;
    bool asDefault;
    float cost;
    float mana;
    bool consumable;
    bool ranged, fallback, reload;
    int required;
  };
  // A shot needs a weapon, a range above 1 and mana for the cost; exactly 5 for a cost of 5 is
  // enough. Short of mana, an equipped weapon keeps its range of 3 if the bag holds something to
  // reload with. Without that, or with a default weapon, which does not reload, the unit falls
  // back to melee and the required range drops to 1.
  const std::vector<Row> rows = {
      {"no weapon", 3, false, false, 0, 50, false, false, false, false, 1},
      {"short weapon", 1, true, false, 5, 50, false, false, false, false, 1},
      {"mana covers the shot", 3, true, false, 5, 5, false, true, false, false, 3},
      {"reload from the bag", 3, true, false, 5, 0, true, true, false, true, 3},
      {"no mana, nothing to reload", 3, true, false, 5, 0, false, false, true, false, 1},
      {"default weapon closes in instead", 3, false, true, 5, 0, true, false, true, false, 1},
      {"free default weapon shoots", 3, false, true, 0, 0, false, true, false, false, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The previous row left its battle prepared, so that one is ended before the party is
    // replaced.
    manager->StopBattle();
    auto weapon = Weapon(r.cost);
    auto hero = std::make_shared<game::CharacterStatTemplateSO>(
        *MakeTemplate({.id = "hero", .attackRange = r.range}));
    if (r.asDefault) hero->DefaultWeapon.Set(weapon);
    auto heroRuntime = MakeRuntime(hero);
    if (r.equipped) heroRuntime->AddEquipment(std::make_shared<game::EquipItemRuntime>(weapon, 1));
    heroRuntime->Stats()->CurrentMana = r.mana;
    SetParty({heroRuntime});
    manager->SetEnemyCharacterList({MakeRuntime(MakeTemplate({.id = "foe"}))});
    const bool inBag = r.consumable;
    // The answer is captured by value, so the hook does not refer to the loop's row once this pass
    // is over.
    manager->services.hasAllowedManaConsumableInBag = [inBag](const auto&, const auto&) {
      return inBag;
    };
    // Preparing is enough for the units to have their controllers. No step runs, so the context is
    // built from the mana set above.
    ASSERT_TRUE(manager->PrepareBattle());
    const auto context = HeroController().BuildBasicAttackContext();
    EXPECT_EQ(context.UseRangedShot, r.ranged);
    EXPECT_EQ(context.IsOutOfEnergyMeleeFallback, r.fallback);
    EXPECT_EQ(context.TryReloadBeforeShot, r.reload);
    EXPECT_EQ(context.RequiredRange, r.required);
    EXPECT_FLOAT_EQ(context.ManaCostPerShot, r.cost);
  }
}

// The hero starts with 0 mana and a shot costs 10, so the first attack has to reload. The lower
// bound is the 1.5 s reload wait; the upper one adds the longest start delay of 0.15 s, the
// longest wind-up of 0.3 s and 0.1 s of slack for the steps.
TEST_F(BattleUnitControllerTest, ReloadWaitsThenUsesOneConsumable) {
  auto hero = Duel({.attack = 10, .attackRange = 4}, {.health = 1000, .attack = 0, .moveRange = 0});
  hero->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(10), 1));
  hero->Stats()->CurrentMana = 0;
  manager->services.hasAllowedManaConsumableInBag = [](const auto&, const auto&) { return true; };
  manager->services.tryConsumeBestAllowedManaConsumableInBag =
      [this](const auto&, const std::shared_ptr<game::CharacterRuntime>& who, float& restored,
             std::string& item) {
        ++consumed;
        restored = 15;
        item = "consumable_energy_cell";
        // The hook puts the mana on the stats itself and also reports it through restored. The
        // final 5 is 0 + 15 - 10; adding the reported amount a second time would leave 20.
        who->Stats()->RestoreMana(15);
        return true;
      };
  manager->StartBattle();
  const float hit = TimeToFirstHit(5.0f);
  EXPECT_GE(hit, 1.5f);
  EXPECT_LE(hit, 1.5f + 0.15f + 0.3f + 0.1f);
  EXPECT_EQ(consumed, 1);
  EXPECT_FLOAT_EQ(hero->Stats()->CurrentMana, 5.0f);
}

// The bag claims to hold a consumable, but consuming it fails. The unit must not shoot unpaid
// then; it is left with the melee strike, which reaches one cell only.
TEST_F(BattleUnitControllerTest, FailedReloadFallsBackToAnAdjacentStrikeOnly) {
  auto hero = Duel({.attack = 10, .attackRange = 4, .moveRange = 0},
                   {.health = 1000, .attack = 0, .moveRange = 0});
  hero->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(10), 1));
  hero->Stats()->CurrentMana = 0;
  manager->services.hasAllowedManaConsumableInBag = [](const auto&, const auto&) { return true; };
  manager->services.tryConsumeBestAllowedManaConsumableInBag = [this](const auto&, const auto&,
                                                                      float&, std::string&) {
    ++consumed;
    return false;
  };
  manager->StartBattle();
  // Four cells away, neither moving: the reduced strike never lands.
  EXPECT_LT(TimeToFirstHit(6.0f), 0.0f);
  // A failed reload is not final: a later action tries again, and six seconds leave room for at
  // least two reload waits.
  EXPECT_GE(consumed, 2);
}

// The hero has no mana and, unlike the one in the test before, may move. It gives up its shooting
// distance, walks up to the foe and strikes at 60% power, so an attack of 10 takes 6 health.
TEST_F(BattleUnitControllerTest, OutOfManaUnitClosesInForTheReducedStrike) {
  auto hero = Duel({.attack = 10, .attackRange = 4}, {.health = 1000, .attack = 0, .moveRange = 0});
  hero->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(10), 1));
  hero->Stats()->CurrentMana = 0;
  manager->StartBattle();
  ASSERT_GT(TimeToFirstHit(8.0f), 0.0f);
  EXPECT_NEAR(enemy->Stats()->CurrentHealth, 1000.0f - 6.0f, 1e-3f);
  // TimeToFirstHit stopped at the hit, so this is the distance at which the strike landed and not
  // one reached later.
  EXPECT_EQ(game::BattleGrid::GetGridDistance(manager->PlayerUnits()[0].get(),
                                              manager->EnemyUnits()[0].get()),
            1);
}

// A default weapon that cannot be paid for: the unit closes in and strikes instead of standing
// at shooting distance for the whole battle.
TEST_F(BattleUnitControllerTest, UnpaidDefaultWeaponClosesIn) {
  auto hero = std::make_shared<game::CharacterStatTemplateSO>(
      *MakeTemplate({.id = "hero", .attack = 10, .attackRange = 4}));
  const auto weapon = Weapon(5);  // the template refers to it weakly
  hero->DefaultWeapon.Set(weapon);
  auto heroRuntime = MakeRuntime(hero);
  heroRuntime->Stats()->CurrentMana = 0;
  SetParty({heroRuntime});
  enemy = MakeRuntime(MakeTemplate({.id = "foe", .health = 1000, .attack = 0, .moveRange = 0}));
  manager->SetEnemyCharacterList({enemy});
  manager->services.hasAllowedManaConsumableInBag = [](const auto&, const auto&) { return true; };
  manager->services.tryConsumeBestAllowedManaConsumableInBag = [this](const auto&, const auto&,
                                                                      float&, std::string&) {
    ++consumed;
    return true;
  };
  manager->StartBattle();
  ASSERT_GT(TimeToFirstHit(8.0f), 0.0f);
  EXPECT_NEAR(enemy->Stats()->CurrentHealth, 1000.0f - 6.0f, 1e-3f);
  // The bag would have supplied mana, but for a default weapon a reload is not even tried.
  EXPECT_EQ(consumed, 0);
}

// A target that falls during the wind-up is not shot at.
TEST_F(BattleUnitControllerTest, TargetFallingDuringTheWindUpIsSpared) {
  manager->services.installUnitViews = [](eng::GameObject& object, game::CharacterBase&) {
    object.GetOrAddComponent<SlowShot>();
  };
  // An interval of 2 s gives the longest wind-up, 0.3 s. An action begun between 0 and 0.15 s
  // would fire between 0.3 and 0.45 s, so at 0.2 s nothing has been fired yet and at 0.5 s a shot
  // would be overdue.
  auto gunner = Duel({.attack = 10, .interval = 2.0f, .attackRange = 4},
                     {.health = 1000, .attack = 0, .moveRange = 0});
  gunner->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(0), 1));
  auto second =
      MakeRuntime(MakeTemplate({.id = "foe2", .health = 1000, .attack = 0, .moveRange = 0}));
  // Replaces the list that Duel set. The second foe keeps the battle going after the first has
  // fallen, and its untouched health shows that the shot is not redirected.
  manager->SetEnemyCharacterList({enemy, second});
  manager->StartBattle();
  StepFor(0.2f);  // every first action starts within 0.15 s; a 0.3 s wind-up is running
  auto* target = manager->EnemyUnits()[0]->Character();
  target->TakeDamage(game::DamageInfo::Plain(1e9f));
  StepFor(0.3f);
  EXPECT_EQ(SlowShot::shots, 0);
  EXPECT_FLOAT_EQ(second->Stats()->CurrentHealth, 1000.0f);
}

TEST_F(BattleUnitControllerTest, ShotLandsWhenTheViewSaysAndNotAfterAStop) {
  manager->services.installUnitViews = [](eng::GameObject& object, game::CharacterBase&) {
    object.GetOrAddComponent<SlowShot>();
  };
  auto gunner =
      Duel({.attack = 10, .attackRange = 4}, {.health = 1000, .attack = 0, .moveRange = 0});
  gunner->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(0), 1));
  manager->StartBattle();
  // Start delay up to 0.15 s, one step, the wind-up, then 0.5 s of flight.
  const float hit = TimeToFirstHit(5.0f);
  // The start delay is left out of the lower bound because it may be close to zero. Damage applied
  // at launch would already show after the wind-up, about 0.5 s too early.
  EXPECT_GE(hit, 0.5f + 0.3f);
  EXPECT_EQ(SlowShot::shots, 1);

  // A battle stopped while a shot flies: the shot never lands.
  manager->StopBattle();
  gunner = Duel({.attack = 10, .attackRange = 4}, {.health = 1000, .attack = 0, .moveRange = 0});
  gunner->AddEquipment(std::make_shared<game::EquipItemRuntime>(Weapon(0), 1));
  manager->StartBattle();
  // The counter still holds 1 from the first battle, so this one's launch brings it to 2. The
  // frame limit makes a missing shot fail the check below instead of looping for ever.
  for (int frame = 0; frame < 120 && SlowShot::shots < 2; ++frame) Step();
  ASSERT_EQ(SlowShot::shots, 2);
  // 0.1 s is well inside the 0.5 s flight, so the battle stops with the shot in the air.
  StepFor(0.1f);
  manager->StopBattle();
  EXPECT_LT(TimeToFirstHit(2.0f), 0.0f);
}

TEST_F(BattleUnitControllerTest, MotionsTakeTimeOnlyWhileSwitchedOn) {
  manager->services.installUnitViews = [](eng::GameObject& object, game::CharacterBase&) {
    object.GetOrAddComponent<TimedMotion>();
  };
  Duel({.attack = 10}, {.health = 1000, .attack = 0, .moveRange = 0});
  manager->StartBattle();
  StepFor(5.0f);
  EXPECT_GT(TimedMotion::walks, 0);
  EXPECT_GT(TimedMotion::lunges, 2);
  // Kept for comparison: the same 5 s without waiting for walks and lunges must cost the new foe
  // at least as much health.
  const float withMotion = enemy->Stats()->CurrentHealth;

  manager->StopBattle();
  TimedMotion::lunges = TimedMotion::walks = 0;
  // The view hook stays installed, so the units still get their motion component; only this switch
  // keeps it from being played.
  manager->settings.enableBattleMotion = false;
  Duel({.attack = 10}, {.health = 1000, .attack = 0, .moveRange = 0});
  manager->StartBattle();
  StepFor(5.0f);
  EXPECT_EQ(TimedMotion::walks + TimedMotion::lunges, 0);
  // Units jump to their cells: the hero stands next to the foe.
  const auto* heroUnit = manager->PlayerUnits()[0]->Character();
  EXPECT_NEAR(heroUnit->GetTransform().Position().x,
              manager->GetWorldPositionForGridPosition(manager->PlayerUnits()[0]->GridPosition()).x,
              1e-4f);
  EXPECT_LE(enemy->Stats()->CurrentHealth, withMotion);
}

// A lunge killed by an incoming knock-back must not leave its unit waiting for ever.
TEST_F(BattleUnitControllerTest, UnitHitMidLungeActsAgain) {
  TweenedMotion::lungesByUnit = {0, 0};
  int next = 0;
  manager->services.installUnitViews = [&next](eng::GameObject& object, game::CharacterBase&) {
    // A second call for the same object must not hand out another index, or a lunge would write
    // past the two entries of lungesByUnit.
    if (object.GetComponent<TweenedMotion>()) return;
    object.AddComponent<TweenedMotion>().index = next++;
  };
  // An attack of 1 against 5000 health cannot end the battle within 10 s. The unequal intervals
  // shift the two units against each other, so knock-backs meet lunges at varying moments.
  Duel({.health = 5000, .attack = 1, .interval = 0.4f, .moveRange = 4},
       {.health = 5000, .attack = 1, .interval = 0.45f, .moveRange = 4});
  manager->StartBattle();
  StepFor(10.0f);
  ASSERT_TRUE(manager->IsBattleRunning());
  // Roughly one lunge per action interval each, although every lunge is cut by a knock-back.
  EXPECT_GT(TweenedMotion::lungesByUnit[0], 10);
  // Intervals of 0.4 and 0.45 s would fit about 25 and 22 lunges into 10 s. A unit stuck in a
  // killed lunge would stop counting early, far below 10.
  EXPECT_GT(TweenedMotion::lungesByUnit[1], 10);
}

// The drone fights as the hero, while its owner stays outside the battle as a bare runtime. A foe
// dodge of 0 lets the hits land and 1 makes them miss, so the debuff and the owner's mana must
// appear together or not at all.
TEST_F(BattleUnitControllerTest, SummonHitsDebuffDodgeAndFeedTheOwner) {
  auto owner = MakeRuntime(MakeTemplate({.id = "owner"}));
  owner->Stats()->CurrentMana = 0;
  for (const float foeDodge : {0.0f, 1.0f}) {
    SCOPED_TRACE(foeDodge);
    manager->StopBattle();
    owner->Stats()->CurrentMana = 0;
    auto drone =
        Duel({.attack = 1, .interval = 0.5f}, {.health = 1000, .attack = 0, .dodge = foeDodge});
    drone->ConfigureSummonOnHitEffects(-0.2f, 30.0f, 4.0f);
    drone->BindSummonOwner(owner);
    manager->StartBattle();
    StepFor(4.0f);
    const auto& modifiers = enemy->Stats()->DodgeRate.StatModifiers();
    if (foeDodge == 0.0f) {
      ASSERT_GE(modifiers.size(), 2u);
      // Separate source ids let the debuffs of several hits stand side by side. Below, rfind from
      // position 0 can only match at the start, so it tests for a prefix.
      EXPECT_NE(modifiers[0]->SourceID, modifiers[1]->SourceID);
      EXPECT_EQ(modifiers[0]->SourceID.rfind("SummonHitDodgeDown|", 0), 0u);
      EXPECT_EQ(modifiers[0]->Type, game::StatModType::Percent);
      // There is one modifier per landed hit, and each hit gives the owner 4 mana up to its
      // maximum: 5 modifiers mean 20 mana.
      EXPECT_FLOAT_EQ(owner->Stats()->CurrentMana,
                      std::min(4.0f * static_cast<float>(modifiers.size()),
                               owner->Stats()->MaxMana.GetValue()));
    } else {
      EXPECT_TRUE(modifiers.empty());
      EXPECT_FLOAT_EQ(owner->Stats()->CurrentMana, 0.0f);
    }
  }
}

// With a cast chance of 1, the 2 s cooldown and not the 0.5 s action interval sets the rhythm of
// the casts. One fake caster serves both sides, so the foe's skill level is set to 0 to keep its
// casts out of the count.
TEST_F(BattleUnitControllerTest, PrimarySkillIsCastAndPacedByItsCooldown) {
  auto caster = std::make_shared<battle_test::FakeSkillCaster>();
  caster->cooldown = 2.0f;
  caster->duration = 0.4f;
  manager->skillCaster = caster;
  auto hero = Duel({.attack = 0, .interval = 0.5f, .attackRange = 5},
                   {.health = 1000, .attack = 0, .moveRange = 0});
  hero->SetCurrentSkillCastChance(1.0f);
  enemy->RestorePrimarySkillLevel(0);
  manager->StartBattle();
  StepFor(5.0f);
  // Casts at about 0, 2, 4 s (plus start delay and pacing).
  EXPECT_GE(caster->casts, 2);
  EXPECT_LE(caster->casts, 3);

  // A refused cast becomes a basic attack at the same target.
  manager->StopBattle();
  caster->acceptCast = false;
  caster->casts = 0;
  // Duel makes new runtimes, so the cast chance and the foe's skill level have to be set again.
  // The attack is now 10, which makes the replacing blow visible in the foe's health.
  hero = Duel({.attack = 10, .interval = 0.5f, .attackRange = 1},
              {.health = 1000, .attack = 0, .moveRange = 0});
  hero->SetCurrentSkillCastChance(1.0f);
  enemy->RestorePrimarySkillLevel(0);
  manager->StartBattle();
  EXPECT_GT(TimeToFirstHit(5.0f), 0.0f);
  EXPECT_EQ(caster->casts, 0);
}

// The fake resolver points the skill at an ally and the cast is then refused. The basic attack
// that otherwise replaces a refused cast must not take over that target.
TEST_F(BattleUnitControllerTest, RefusedCastOnAnAllyStrikesNoOne) {
  auto caster = std::make_shared<battle_test::FakeSkillCaster>();
  caster->acceptCast = false;
  caster->resolverAnswers = true;
  caster->resolverRange = 1;
  manager->skillCaster = caster;
  auto hero = MakeRuntime(MakeTemplate({.id = "medic", .attack = 10, .interval = 0.5f}));
  auto ally = MakeRuntime(MakeTemplate({.id = "ally", .health = 500, .attack = 0}));
  SetParty({hero, ally});
  enemy = MakeRuntime(MakeTemplate({.id = "foe", .health = 1000, .attack = 0, .moveRange = 0}));
  manager->SetEnemyCharacterList({enemy});
  hero->SetCurrentSkillCastChance(1.0f);
  ally->SetCurrentSkillCastChance(0.0f);
  enemy->RestorePrimarySkillLevel(0);
  manager->StartBattle();
  // The units come with the battle, so the resolver's target can only be looked up now, by its
  // runtime, and is set before the first step.
  for (const auto& unit : manager->PlayerUnits())
    if (unit->Character() && unit->Character()->Runtime() == ally) caster->resolverTarget = unit;
  ASSERT_NE(caster->resolverTarget, nullptr);
  const float allyHealth = ally->Stats()->CurrentHealth;
  StepFor(3.0f);
  // Proves that the skill was really considered; without this, an unharmed ally would show
  // nothing.
  EXPECT_GT(caster->resolverAsks, 0);
  EXPECT_EQ(ally->Stats()->CurrentHealth, allyHealth);
  caster->resolverTarget.reset();  // the unit holds the caster back
}

}  // namespace
