/*
 * Follows a primary skill from the call to its end: wind-up, cast, impact, the trait's hook after
 * the cast, and recovery. Each test casts through PrimarySkillCaster, steps the clock and then
 * looks at the damage, the cooldown and a journal. Recording modules and the hero's recording
 * trait write to that one journal, so the order between them shows. One plain hit costs the target
 * 20, which is how the tests tell a landed hit from none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/AimLineModuleSO.h"
#include "game/Skills/ExplosiveChargeSkillModuleSO.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/Skills/PrimarySkillCaster.h"
#include "game/Skills/SkillProjectileFlight.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/Skills/SummonDroneSkillModuleSO.h"
#include "tests/game/Skills/SkillTestKit.h"

namespace game {
namespace {

using skilltest::SkillWorld;
using Journal = std::shared_ptr<std::vector<std::string>>;

// Notes every step; optionally owns the impact and leaves it pending.
class RecordingModule : public SkillModuleSO, public ISkillCustomImpactExecutor {
 public:
  explicit RecordingModule(Journal j) : journal(std::move(j)) {}
  Journal journal;
  bool ownImpact = false;
  bool leavePending = false;

  void OnWindup(const std::shared_ptr<SkillContext>&) const override { Note("windup"); }
  void OnCast(const std::shared_ptr<SkillContext>&) const override { Note("cast"); }
  void OnRecover(const std::shared_ptr<SkillContext>&) const override { Note("recover"); }
  // Returning false leaves the default hit to land, so a plain recorder still sees 20 damage;
  // returning true claims the impact. A deferred impact is never completed here, so the cast that
  // began it keeps waiting.
  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context, DamageResult&) const override {
    Note("impact");
    if (leavePending) context->BeginDeferredImpact();
    return ownImpact;
  }
  void Note(const std::string& what) const {
    // Stamps the step with the time in hundredths of a second. Adding 0.5 before the cut to int
    // rounds to the nearest: a clock just under 0.1 gives about 10.49 and so 10, not 9.
    journal->push_back(what + "@" +
                       std::to_string(static_cast<int>(eng::Time::Now() * 100.0f + 0.5f)));
  }
};

// Notes the moment after the impact without a time stamp, and adds "+hit" when the context marks
// the primary target as damaged. The hook is const, so the result it keeps for the tests is
// mutable.
class RecordingTrait : public CharacterTraitDefinitionSO {
 public:
  explicit RecordingTrait(Journal j) : journal(std::move(j)) { traitId = "recording"; }
  Journal journal;
  mutable DamageResult lastResult;
  void OnAfterPrimarySkillCast(CharacterRuntime&, SkillContext& context,
                               DamageResult damageResult) const override {
    lastResult = damageResult;
    journal->push_back(std::string("after") + (context.damagedPrimaryTarget ? "+hit" : ""));
  }
};

class CastPipelineTest : public SkillWorld {
 protected:
  void SetUp() override {
    hero = assets.Template("hero");
    foe = assets.Template("foe");
    trait = assets.Add(std::make_shared<RecordingTrait>(journal));
    // The hero carries the trait in every test, so "after" is expected in the journal even when
    // the skill has no recorder.
    hero->CharacterTraits.emplace_back(trait);
  }
  // A caster with the skill and one enemy at range.
  CharacterBase& Caster(const std::shared_ptr<SkillDefinitionSO>& skill) {
    // The skill goes into the template first, because the unit is then made from that template.
    GiveSkill(*hero, skill);
    return Unit(hero, BattleSide::Player, {0, 0});
  }
  std::shared_ptr<RecordingModule> Recorder() { return std::make_shared<RecordingModule>(journal); }
  std::vector<std::string> Log() const { return *journal; }

  // Recorders and trait receive copies of this pointer, so they all append to the same list.
  Journal journal = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<CharacterStatTemplateSO> hero;
  std::shared_ptr<CharacterStatTemplateSO> foe;
  std::shared_ptr<RecordingTrait> trait;
};

TEST_F(CastPipelineTest, CastRunsWindupImpactAfterCastAndRecoverOnTheClock) {
  CharacterBase& caster = Caster(assets.Skill({Recorder()}, 0.5f, 0.5f, 4.0f));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  Step(0.1f);
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_EQ(Log(), (std::vector<std::string>{"windup@10"}));
  // The cooldown counts from the start of the cast, not from its end: 0.1 + 4 = 4.1.
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime, 4.1f);
  // The cast began at 0.1 with a wind-up of 0.5, so the impact is due at 0.6. This takes the clock
  // to 0.55, and the next 0.1 carries it past.
  StepFor(0.45f, 0.05f);
  EXPECT_FLOAT_EQ(Missing(target), 0.0f);  // nothing lands before the wind-up is over
  StepFor(0.1f, 0.05f);
  EXPECT_FLOAT_EQ(Missing(target), 20.0f);
  // Wind-up, cast, impact and the trait's note are in; recovery is noted only after its own 0.5
  // seconds have passed.
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_EQ(Log()[3], "after+hit");
  StepFor(0.5f, 0.05f);
  ASSERT_EQ(Log().size(), 5u);
  // Compares just the start of the entry, since the exact frame of the recovery is not what
  // matters here.
  EXPECT_EQ(Log()[4].rfind("recover@", 0), 0u);
  EXPECT_FALSE(PrimarySkillCaster::UsePrimarySkill(caster, &target));  // still cooling down
  // Wind-up and recovery add up to 0.5 + 0.5 = 1; the cooldown of 4 is no part of it.
  EXPECT_FLOAT_EQ(PrimarySkillCaster::GetPrimarySkillExecutionDuration(caster), 1.0f);
}

// With neither wind-up nor recovery the whole cast is over before the call returns, without a
// single frame stepped. The journal also fixes the full order, with the trait's note between
// impact and recovery.
TEST_F(CastPipelineTest, ZeroWindupLandsInsideTheCall) {
  CharacterBase& caster = Caster(assets.Skill({Recorder()}));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_FLOAT_EQ(Missing(target), 20.0f);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"windup@0", "cast@0", "impact@0", "after+hit", "recover@0"}));
  // Cooldown 0: the next decision may cast again.
  EXPECT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
}

TEST_F(CastPipelineTest, RefusedCastsChangeNothing) {
  auto skill = assets.Skill({Recorder()}, 0.0f, 0.0f, 3.0f);
  skill->manaCost = 30.0f;
  CharacterBase& caster = Caster(skill);
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  // Mana of 20 does not cover the cost of 30. Neither this refusal nor the one without a target
  // may take mana, start the cooldown or reach a module.
  caster.Stats()->CurrentMana = 20.0f;
  EXPECT_FALSE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_FALSE(PrimarySkillCaster::UsePrimarySkill(caster, nullptr));
  EXPECT_FLOAT_EQ(caster.Stats()->CurrentMana, 20.0f);
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime, 0.0f);
  EXPECT_TRUE(Log().empty());
  // Mana equal to the cost is enough, and the cast takes all of it: 30 - 30 = 0.
  caster.Stats()->CurrentMana = 30.0f;
  EXPECT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_FLOAT_EQ(caster.Stats()->CurrentMana, 0.0f);
  EXPECT_FLOAT_EQ(PrimarySkillCaster::GetPrimarySkillManaCostPreview(caster), 30.0f);
}

TEST_F(CastPipelineTest, SkillLevelZeroIsNeverCast) {
  GiveSkill(*hero, assets.Skill({Recorder()}));
  CharacterBase& caster = Unit(hero, BattleSide::Player, {0, 0});
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  caster.Runtime()->RestorePrimarySkillLevel(0);
  // The level was changed on the runtime after the unit was made, so the unit has to take its
  // skill settings from there again.
  caster.RefreshPrimarySkillConfigFromRuntime();
  ASSERT_EQ(caster.Runtime()->PrimarySkillLevel(), 0);
  EXPECT_FALSE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_FLOAT_EQ(PrimarySkillCaster::GetPrimarySkillManaCostPreview(caster), 0.0f);
}

TEST_F(CastPipelineTest, SkillWhoseModulesAreAllMissingIsRefusedWithAReason) {
  auto skill = assets.Skill({});
  // A list with nothing but empty slots differs from an empty list: the empty list means the
  // default hit, while this one makes the skill unusable.
  skill->modules.emplace_back();  // a slot naming nothing
  CharacterBase& caster = Caster(skill);
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  EXPECT_FALSE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "skill_test"));
  EXPECT_FLOAT_EQ(Missing(target), 0.0f);
  // The battle is told there is no skill, so it never keeps choosing it.
  EXPECT_FALSE(PrimarySkillBattleCaster{}.HasPrimarySkill(caster));
}

TEST_F(CastPipelineTest, DodgedDefaultHitStillMarksThePrimaryAsDamaged) {
  CharacterBase& caster = Caster(assets.Skill({}));
  EXPECT_TRUE(PrimarySkillBattleCaster{}.HasPrimarySkill(caster));  // no modules: the default hit
  auto dodger = assets.Template("dodger");
  // A dodge rate of 1 makes the target dodge the hit. The "+hit" below therefore means that the
  // hit was carried out on the primary target, not that it lost health.
  dodger->BaseDodgeRate = 1.0f;
  CharacterBase& target = Unit(dodger, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_EQ(Log(), (std::vector<std::string>{"after+hit"}));
  EXPECT_TRUE(trait->lastResult.IsDodged);
}

TEST_F(CastPipelineTest, PendingImpactHoldsTheCastAndStoppingLeavesNothingRunning) {
  auto module = Recorder();
  // The module claims the impact and leaves it open, so neither the trait's note nor the recovery
  // may follow.
  module->ownImpact = true;
  module->leavePending = true;
  CharacterBase& caster = Caster(assets.Skill({module}, 0.0f, 0.2f));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  StepFor(1.0f);
  EXPECT_EQ(Log().back(), "impact@0");  // waiting, frame after frame
  // Switching the object off stops the cast; switching it on again shows that the cast was ended,
  // not merely paused.
  caster.GetGameObject().SetActive(false);
  caster.GetGameObject().SetActive(true);
  StepFor(1.0f);
  EXPECT_EQ(Log().back(), "impact@0");  // the stopped cast never resumes
}

TEST_F(CastPipelineTest, StoppingDuringTheWindupLandsNothingAndRemovesTheAimLine) {
  auto aim = std::make_shared<AimLineModuleSO>();
  aim->aimLineTemplate = AimLineModuleSO::MakeLineTemplate(AimLineLook{});
  CharacterBase& caster = Caster(assets.Skill({aim}, 0.5f, 0.0f));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {3, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  Step(0.05f);
  auto* line = GetScene().FindFirst<eng::LineRenderer>();
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->PositionCount(), 2);
  // The line's second point lies on the target, 3 units from the caster at the origin.
  EXPECT_FLOAT_EQ(line->GetPosition(1).x, 3.0f);
  // Stops the cast at 0.05 of a 0.5 second wind-up. The second stepped afterwards would have been
  // enough for the hit to land, and the empty journal shows that the trait was not told of a cast
  // either.
  caster.GetGameObject().SetActive(false);
  StepFor(1.0f);
  EXPECT_EQ(GetScene().FindFirst<eng::LineRenderer>(), nullptr);
  EXPECT_FLOAT_EQ(Missing(target), 0.0f);
  EXPECT_TRUE(Log().empty());
}

TEST_F(CastPipelineTest, AimLineLastsExactlyTheWindup) {
  auto aim = std::make_shared<AimLineModuleSO>();
  aim->aimLineTemplate = AimLineModuleSO::MakeLineTemplate(AimLineLook{});
  CharacterBase& caster = Caster(assets.Skill({aim}, 0.3f, 0.0f));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {2, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  // The line is there as soon as the call returns, before any frame; after 0.4 seconds the wind-up
  // of 0.3 is over and the line is gone.
  EXPECT_NE(GetScene().FindFirst<eng::LineRenderer>(), nullptr);
  StepFor(0.4f);
  EXPECT_EQ(GetScene().FindFirst<eng::LineRenderer>(), nullptr);
  EXPECT_FLOAT_EQ(Missing(target), 20.0f);  // the aim line alone leaves the default hit
}

TEST_F(CastPipelineTest, SelfTargetedSkillWhoseModuleDeclinesDoesNotHitTheCaster) {
  auto summon = std::make_shared<SummonDroneSkillModuleSO>();  // no template
  CharacterBase& caster = Caster(assets.Skill({summon}));
  std::shared_ptr<BattleUnitRuntime> target;
  // Starts at -1 so that the 0 checked below must have been written by the module.
  int32_t range = -1;
  ASSERT_TRUE(
      summon->TryResolveTarget(caster.ActiveBattleRuntime(), SkillResolvedData{}, target, range));
  EXPECT_EQ(range, 0);
  // The module has nothing to summon and declines. Falling back to the default hit would strike
  // the caster, who is the target here, so the cast finishes with "after" and no "+hit".
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, target->Character()));
  EXPECT_FLOAT_EQ(Missing(caster), 0.0f);
  EXPECT_EQ(Log(), (std::vector<std::string>{"after"}));
}

TEST_F(CastPipelineTest, HeadlessFlightLandsAfterItsFlightTime) {
  auto charge = std::make_shared<ExplosiveChargeSkillModuleSO>();
  auto style = assets.Add(std::make_shared<SkillProjectileStyleSO>());
  // The flight takes at least 0.3 seconds: at 0.2 it is still in the air with no damage done, at
  // 0.4 it has landed. The trait's note waits for the landing too.
  style->minFlightDuration = 0.3f;
  charge->projectileStyle.Set(style);
  CharacterBase& caster = Caster(assets.Skill({charge}));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  EXPECT_NE(GetScene().FindFirst<SkillProjectileFlight>(), nullptr);
  StepFor(0.2f, 0.05f);
  EXPECT_FLOAT_EQ(Missing(target), 0.0f);
  EXPECT_TRUE(Log().empty());
  StepFor(0.2f, 0.05f);
  EXPECT_FLOAT_EQ(Missing(target), 20.0f);
  EXPECT_EQ(Log(), (std::vector<std::string>{"after+hit"}));
  // The flight object may outlast its landing by a frame, so one more is stepped before looking
  // for it.
  Step();
  EXPECT_EQ(GetScene().FindFirst<SkillProjectileFlight>(), nullptr);
}

TEST_F(CastPipelineTest, ProjectileArrivingAfterTheBattleEndedHitsNobody) {
  auto charge = std::make_shared<ExplosiveChargeSkillModuleSO>();
  charge->projectileStyle.Set(assets.Add(std::make_shared<SkillProjectileStyleSO>()));
  CharacterBase& caster = Caster(assets.Skill({charge}));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  // The battle ends while the projectile is in the air. Its arrival must do no damage but still
  // release the waiting cast, which would otherwise hang as a pending impact does.
  battle->running = false;
  StepFor(1.0f);
  EXPECT_FLOAT_EQ(Missing(target), 0.0f);
  EXPECT_EQ(Log(), (std::vector<std::string>{"after"}));  // the cast still finishes
}

TEST_F(CastPipelineTest, CooldownCutsReachBothClocks) {
  CharacterBase& caster = Caster(assets.Skill({Recorder()}, 0.0f, 0.0f, 4.0f));
  CharacterBase& target = Unit(foe, BattleSide::Enemy, {1, 0});
  auto record = caster.ActiveBattleRuntime();
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &target));
  // The caster and its battle record each keep a ready time. The record is marked by hand, so both
  // start with 4 seconds to go.
  record->MarkPrimarySkillUsed(eng::Time::Now(), 4.0f);
  // The 0.5 is a share of the remaining time, not seconds: 4 becomes 2, where taking off half a
  // second would leave 3.5.
  PrimarySkillCaster::ReducePrimarySkillCooldownRemaining(caster, 0.5f);
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime - eng::Time::Now(), 2.0f);
  EXPECT_FLOAT_EQ(record->NextSkillReadyTime() - eng::Time::Now(), 2.0f);
  // A negative share is ignored, so a cut can never lengthen the wait.
  PrimarySkillCaster::ReducePrimarySkillCooldownRemaining(caster, -1.0f);
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime - eng::Time::Now(), 2.0f);
  // A reset puts both ready times at 0, not at the current time.
  PrimarySkillCaster::ResetPrimarySkillCooldown(caster);
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime, 0.0f);
  EXPECT_FLOAT_EQ(record->NextSkillReadyTime(), 0.0f);
}

}  // namespace
}  // namespace game
