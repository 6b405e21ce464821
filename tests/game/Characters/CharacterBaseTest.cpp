/*
 * Drives player and enemy units in a headless engine to check how a unit works with the runtime
 * that holds its stats, level and equipment. A unit gets a placeholder runtime from its template,
 * and BindRuntime then swaps in another. Damage, healing and experience go through the unit to the
 * runtime, while engine steps advance timed modifiers and let the unit notice changes made
 * straight on the runtime. Most checks read a counting subclass in place of real views, so one
 * test attaches the real feedback and death views.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Characters/EnemyCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/CharacterFeedback.h"

namespace game {
namespace {

using testkit::Kit;

// Counts what the unit asks its views to show.
class CountingUnit : public PlayerCharacter {
 public:
  using PlayerCharacter::PlayerCharacter;
  int flashes = 0, popups = 0, deaths = 0;
  DamagePopupType lastPopup = DamagePopupType::None;
  // No view ends the death in this class, so a test clears the flag by hand to mark the end of the
  // sequence.
  bool deathPlaying = false;
  bool IsDeathVisualPlaying() const override { return deathPlaying; }

 protected:
  // These overrides do not call the base, so each count is a request made by the unit's own logic
  // and needs no view on the object.
  void PlayHitFlash() override { ++flashes; }
  void ShowDamagePopup(const DamageResult& r) override {
    ++popups;
    lastPopup = r.PopupType();
  }
  void PlayDeathSequence() override {
    ++deaths;
    deathPlaying = true;
  }
};

class CharacterBaseTest : public ::testing::Test {
 protected:
  CharacterBaseTest() : engine(std::make_unique<eng::HeadlessBackend>()) {
    unitTemplate = kit.Template("unit_placeholder");
  }

  CountingUnit& MakeUnit(const std::string& name = "Unit") {
    // The template is passed at construction, so the unit has its placeholder runtime as soon as
    // it is created. Without one it logs an error and has no runtime.
    return engine.GetScene().CreateObject(name).AddComponent<CountingUnit>(unitTemplate);
  }

  static std::shared_ptr<StatModifier> Timed(float seconds) {
    // Adds a flat 50 for the given time, so an attack of 10 reads 60 until it runs out.
    return std::make_shared<StatModifier>(50, StatModType::Flat, StatModDuration::Temporary,
                                          StatModSourceType::Buff, "buff", seconds);
  }

  // Members are built in this order and destroyed in reverse: the seed is in place before the kit
  // and the engine exist, and the kit outlives the engine.
  eng::RandomScope random{3};
  Kit kit;
  eng::Engine engine;
  std::shared_ptr<CharacterStatTemplateSO> unitTemplate;
};

TEST_F(CharacterBaseTest, CreationBuildsAPlaceholderRuntime) {
  auto& unit = MakeUnit();
  ASSERT_TRUE(unit.Runtime());
  EXPECT_EQ(unit.Runtime()->CharacterName(), "unit_placeholder");
  EXPECT_EQ(unit.characterName(), "unit_placeholder");
  EXPECT_EQ(unit.experienceToNextLevel(), 400);
  EXPECT_EQ(unit.Runtime()->OwnerCharacter(), &unit);

  // Opened after the first unit is made, so that the count of errors belongs to the unit without a
  // template.
  eng::LogCapture log;
  auto& bare = engine.GetScene().CreateObject("Bare").AddComponent<CountingUnit>();
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "CharacterTemplate is not assigned!"));
  EXPECT_FALSE(bare.Runtime());
  // Without a runtime these calls have to be harmless: damage returns an empty result, and
  // healing, experience and level changes leave the level at 1.
  EXPECT_EQ(bare.TakeDamage(DamageInfo::Plain(10)).FinalDamage, 0);
  bare.Heal(5);
  bare.AddExperience(100);
  bare.DebugSetLevel(5);
  EXPECT_EQ(bare.level(), 1);
  engine.Step(1 / 60.f);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);  // once
}

TEST_F(CharacterBaseTest, DamageRoutesThroughTheRuntimeAndDiesOnce) {
  auto& unit = MakeUnit();
  auto runtime = Kit::Runtime(kit.Template("p_001"));
  unit.BindRuntime(runtime);
  unit.Activate();
  EXPECT_TRUE(runtime->IsActive());
  EXPECT_EQ(unit.characterName(), runtime->CharacterName());

  DamageResult r = unit.TakeDamage(DamageInfo::Plain(30));
  EXPECT_EQ(r.FinalDamage, 30);
  EXPECT_EQ(unit.flashes, 1);
  EXPECT_EQ(unit.popups, 1);
  EXPECT_EQ(unit.lastPopup, DamagePopupType::NormalDamage);

  // A dodge rate of 1 makes the dodge certain whatever the random source gives. It goes back to 0
  // below so that the later hits land.
  runtime->Stats()->DodgeRate.BaseValue = 1.0f;
  r = unit.TakeDamage(DamageInfo::Plain(30));
  EXPECT_TRUE(r.IsDodged);
  EXPECT_EQ(unit.flashes, 1);  // no flash for a dodge
  EXPECT_EQ(unit.popups, 2);
  EXPECT_EQ(unit.lastPopup, DamagePopupType::Dodge);
  runtime->Stats()->DodgeRate.BaseValue = 0.0f;

  r = unit.TakeDamage(DamageInfo::Plain(0));
  EXPECT_EQ(unit.popups, 2);   // nothing to show
  EXPECT_EQ(unit.flashes, 2);  // an undodged hit flashes even for nothing

  eng::LogCapture log;
  // The third hit that is not dodged, so flashes reach 3. The killing blow also deactivates the
  // runtime and starts the death sequence.
  r = unit.TakeDamage(DamageInfo::Plain(500));
  EXPECT_TRUE(r.TargetDied);
  EXPECT_FALSE(unit.isAlive());
  EXPECT_FALSE(runtime->IsActive());
  EXPECT_EQ(unit.deaths, 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "已死亡"));
  EXPECT_TRUE(unit.BlocksBattleCell());  // the death is still being shown
  // A dead unit holds its cell only while its death is showing, so clearing the flag frees it.
  unit.deathPlaying = false;
  EXPECT_FALSE(unit.BlocksBattleCell());

  r = unit.TakeDamage(DamageInfo::Plain(500));
  EXPECT_EQ(r.FinalDamage, 0);
  EXPECT_EQ(unit.deaths, 1);
  EXPECT_EQ(unit.flashes, 3);  // a dead unit shows nothing more
  // Healing must not revive: health stays at 0.
  unit.Heal(50);
  EXPECT_EQ(runtime->Stats()->CurrentHealth, 0);
  // The tick also looks for deaths it has not handled, so one more step checks that this death is
  // not played a second time.
  engine.Step(1 / 60.f);
  EXPECT_EQ(unit.deaths, 1);
}

TEST_F(CharacterBaseTest, RuntimeKilledOutsideItsUnitFreesTheCellOnTheNextTick) {
  auto& unit = MakeUnit();
  auto runtime = Kit::Runtime(kit.Template("e_1"));
  unit.BindRuntime(runtime);
  unit.Activate();
  unit.deathPlaying = false;
  runtime->TakeDamage(1000.0f);          // e.g. reflected damage applied straight to the runtime
  EXPECT_TRUE(unit.BlocksBattleCell());  // the unit has not seen the death yet
  // The tick finds the runtime dead and starts the death sequence, which sets the playing flag
  // again. That is why the flag is cleared once more before the cell is checked.
  engine.Step(1 / 60.f);
  EXPECT_FALSE(unit.isAlive());
  EXPECT_EQ(unit.deaths, 1);
  unit.deathPlaying = false;
  EXPECT_FALSE(unit.BlocksBattleCell());
  engine.Step(1 / 60.f);
  EXPECT_EQ(unit.deaths, 1);
}

TEST_F(CharacterBaseTest, PooledUnitTicksTheNewlyBoundRuntimeWithoutLeftovers) {
  auto& unit = MakeUnit();
  auto first = Kit::Runtime(kit.Template("p_001"));
  auto second = Kit::Runtime(kit.Template("p_002"));

  unit.BindRuntime(first);
  first->BeginBattleSession();
  auto firstBuff = Timed(10.0f);
  first->Stats()->Attack.AddModifier(firstBuff);
  // About 9 of the 10 seconds are left after this.
  engine.StepFor(1.0f);
  first->EndBattleSession();
  unit.GetGameObject().SetActive(false);  // back to the pool: the tick stops
  // Read after the object is switched off, so a further second of engine time must leave it
  // unchanged.
  const float frozen = firstBuff->RemainingDuration;
  engine.StepFor(1.0f);
  EXPECT_FLOAT_EQ(firstBuff->RemainingDuration, frozen);

  // The object is switched on before the new runtime is bound, so for a moment it still holds the
  // first one.
  unit.GetGameObject().SetActive(true);  // taken out again, then bound
  unit.BindRuntime(second);
  second->BeginBattleSession();
  EXPECT_EQ(second->OwnerCharacter(), &unit);
  EXPECT_EQ(first->OwnerCharacter(), &unit);  // kept after its battle
  // Attack is 10 plus 50, so 60. After 1 second 1 second is left and it still reads 60; after 1.1
  // more the 2 seconds are over and it is back to 10.
  auto secondBuff = Timed(2.0f);
  second->Stats()->Attack.AddModifier(secondBuff);
  EXPECT_EQ(unit.Stats()->Attack.GetValue(), 60);
  engine.StepFor(1.0f);
  EXPECT_EQ(unit.Stats()->Attack.GetValue(), 60);
  engine.StepFor(1.1f);
  EXPECT_EQ(unit.Stats()->Attack.GetValue(), 10);  // expired after its two seconds
  // The previous runtime got only the one immediate step of the reactivation, none after.
  EXPECT_NEAR(firstBuff->RemainingDuration, frozen - 1.0f / 60.0f, 1e-4);
}

TEST_F(CharacterBaseTest, EquipmentChangedOnTheRuntimeIsWhatTheUnitReads) {
  auto& unit = MakeUnit();
  auto first = Kit::Runtime(kit.Template("p_001"));
  auto second = Kit::Runtime(kit.Template("p_002"));
  auto vest = kit.Item(kit.Equipment("vest", ItemSubType::Vest));
  auto rifle = kit.Item(kit.Equipment("rifle", ItemSubType::Weapon));
  auto pistol = kit.Item(kit.Equipment("pistol", ItemSubType::Weapon));
  unit.BindRuntime(first);
  unit.Activate();
  // Fetches the runtime on each call, so the same check also works after another one is bound.
  const auto readsItsRuntime = [&] {
    const auto& runtime = *unit.Runtime();
    return unit.equipments() == runtime.Equipments() &&
           unit.characterName() == runtime.CharacterName() &&
           unit.teamSkills() == runtime.TeamSkills();
  };
  // Straight on the runtime (not through the unit): added, replaced, removed, each seen a frame on.
  const std::vector<std::function<void()>> changes = {
      [&] { first->AddEquipment(vest); },
      [&] { first->AddEquipment(rifle); },
      [&] { first->AddEquipment(pistol); },
      [&] { first->RemoveEquipmentWithSameType(vest); },
  };
  // The second weapon replaces the first, because both have the same subtype, and the last change
  // removes the vest, which leaves the pistol.
  for (const auto& change : changes) {
    change();
    engine.Step(1 / 60.f);
    EXPECT_TRUE(readsItsRuntime());
    // A second step without a change checks that the lists stay right once the change has been
    // picked up.
    engine.Step(1 / 60.f);
    EXPECT_TRUE(readsItsRuntime());
  }
  ASSERT_EQ(unit.equipments().size(), 1u);
  EXPECT_EQ(unit.equipments()[0], pistol);

  // Another runtime at the same count of changes: its own lists, not the first's.
  second->AddEquipment(vest);
  second->AddEquipment(rifle);
  second->AddEquipment(pistol);
  // Removal goes by type, not by item: passing the rifle takes off the pistol that replaced it, so
  // only the vest is left.
  second->RemoveEquipmentWithSameType(rifle);
  // Equal counts are the point of this case: a unit that compared only the number of changes would
  // miss the swap and keep showing the first runtime's pistol.
  ASSERT_EQ(second->EquipmentChanges(), first->EquipmentChanges());
  unit.BindRuntime(second);
  engine.Step(1 / 60.f);
  EXPECT_TRUE(readsItsRuntime());
  EXPECT_EQ(unit.characterName(), second->CharacterName());
  ASSERT_EQ(unit.equipments().size(), 1u);
  EXPECT_EQ(unit.equipments()[0], vest);
}

TEST_F(CharacterBaseTest, ReenablingTheComponentKeepsOneTick) {
  auto& unit = MakeUnit();
  auto runtime = Kit::Runtime(kit.Template("p_004"));
  unit.BindRuntime(runtime);
  auto buff = Timed(5.0f);
  runtime->Stats()->Attack.AddModifier(buff);
  unit.SetEnabled(false);
  unit.SetEnabled(true);
  // Read after the component is back on, so a step run by enabling it does not count. A doubled
  // tick would take off about 2 seconds instead of 1; the tolerance allows for roughly one frame.
  const float before = buff->RemainingDuration;
  engine.StepFor(1.0f);
  EXPECT_NEAR(buff->RemainingDuration, before - 1.0f, 0.02f);
}

TEST_F(CharacterBaseTest, BindingNullKeepsTheRuntimeAndExperienceIsForwarded) {
  auto& unit = MakeUnit();
  auto runtime = Kit::Runtime(kit.Template("p_003"));
  unit.BindRuntime(runtime);
  // Binding null is ignored, so the unit is not left without a runtime.
  unit.BindRuntime(nullptr);
  EXPECT_EQ(unit.Runtime(), runtime);
  EXPECT_EQ(unit.CharacterTemplate(), runtime->Template());

  eng::LogCapture log;
  // Level 1 takes 400 and level 2 takes 420, 820 in total, so 850 reaches level 3 with 30 left
  // towards the next 440.
  unit.AddExperience(850);
  EXPECT_EQ(unit.level(), 3);
  EXPECT_EQ(unit.currentExperience(), 30);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "升级！现在是 3 级"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "获得 850 经验值，当前: 30/440"));
  unit.DebugSetLevel(7);
  EXPECT_EQ(unit.level(), 7);
  EXPECT_EQ(runtime->Level(), 7);
}

TEST_F(CharacterBaseTest, FeedbackViewOnTheObjectShowsHitsAndDeath) {
  auto& object = engine.GetScene().CreateObject("Viewed");
  auto& sprite =
      engine.GetScene().CreateObject("Sprite", object).AddComponent<eng::SpriteRenderer>();
  // The views sit on the same object as the unit and are not handed to it, so the unit has to find
  // them itself.
  auto& deathView = object.AddComponent<BattleUnitDeathView>();
  deathView.dissolveRenderers = {eng::Ref<eng::SpriteRenderer>(&sprite)};
  auto& feedback = object.AddComponent<CharacterFeedback>();
  auto& unit = object.AddComponent<PlayerCharacter>(unitTemplate);
  auto runtime = Kit::Runtime(kit.Template("p_005"));
  unit.BindRuntime(runtime);
  unit.TakeDamage(DamageInfo::Plain(10));
  EXPECT_TRUE(feedback.IsFlashPlaying());
  unit.TakeDamage(DamageInfo::Plain(1000));
  EXPECT_FALSE(unit.isAlive());
  EXPECT_TRUE(deathView.IsPlaying());
  EXPECT_TRUE(unit.IsDeathVisualPlaying());
  EXPECT_TRUE(unit.BlocksBattleCell());  // until the death sequence ends
  // One second is enough for the death sequence to finish, after which the cell is free without
  // any flag being cleared by hand.
  engine.StepFor(1.0f);
  EXPECT_FALSE(unit.BlocksBattleCell());
}

TEST_F(CharacterBaseTest, EnemyLogsCarryTheEnemyPrefix) {
  // Opened before the enemy exists so that the spawn message cannot be missed.
  eng::LogCapture log;
  auto& enemy = engine.GetScene().CreateObject("Enemy").AddComponent<EnemyCharacter>(unitTemplate);
  enemy.Activate();
  engine.Step(1 / 60.f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "敌人 unit_placeholder 已生成"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "敌人 unit_placeholder 已激活"));
  // Far more than the unit's health, so this single hit has to produce the defeat message.
  enemy.TakeDamage(10000.0f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "敌人 unit_placeholder 已被击败"));
}

}  // namespace
}  // namespace game
