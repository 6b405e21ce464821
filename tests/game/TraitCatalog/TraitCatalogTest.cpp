/*
 * Runs trait assets in small simulated battles and checks what their hooks do to cast contexts,
 * stats, health and cooldowns. A test configures a trait, usually puts it on a template and spawns
 * units, then calls the hook by hand with a prepared SkillContext or reaches it through
 * PrimarySkillCaster or TakeDamage. For hand-made calls, the acid and explosive traits need their
 * hit list stored in the context first. Time advances when a test steps it, which matters for
 * ticking damage and for debuff sources that contain the frame number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/HeavyFortifySkillModuleSO.h"
#include "game/Skills/PrimarySkillCaster.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/AcidBombAttackDebuffTraitSO.h"
#include "game/Traits/AcidBombDamageOverTimeTraitSO.h"
#include "game/Traits/CharacterStatTraitSO.h"
#include "game/Traits/ExplosiveChargeAttackSpeedDebuffTraitSO.h"
#include "game/Traits/ExplosiveChargePhysicalResistDebuffTraitSO.h"
#include "game/Traits/PrimarySkillApplyStatModifierTraitSO.h"
#include "game/Traits/PrimarySkillAreaAttackSpeedDebuffTraitSO.h"
#include "game/Traits/PrimarySkillCooldownMultiplierTraitSO.h"
#include "game/Traits/PrimarySkillCritDamageResistTraitSO.h"
#include "game/Traits/PrimarySkillDualCastTraitSO.h"
#include "game/Traits/PrimarySkillEmergencyHealOnLowHealthTraitSO.h"
#include "game/Traits/PrimarySkillExecuteThresholdTraitSO.h"
#include "game/Traits/PrimarySkillReflectDamageWhileStateTraitSO.h"
#include "game/Traits/PrimarySkillRefreshCooldownOnKillTraitSO.h"
#include "game/Traits/PrimarySkillSummonCountTraitSO.h"
#include "game/Traits/PrimarySkillSummonEntryResistTraitSO.h"
#include "tests/game/Skills/SkillTestKit.h"

namespace game {
namespace {

using skilltest::SkillWorld;

// Builders on top of SkillWorld. Traits made here keep their class defaults unless a test
// overwrites a field, so changing a default in a trait class moves expected values below.
class TraitCatalogTest : public SkillWorld {
 protected:
  template <class T>
  std::shared_ptr<T> Trait(const std::string& id) {
    auto trait = assets.Add(std::make_shared<T>());
    trait->traitId = id;
    return trait;
  }
  // Keeps the order and any duplicates, so passing one trait twice registers it twice and its hook
  // runs twice.
  std::shared_ptr<CharacterStatTemplateSO> With(
      const std::string& id, std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> traits) {
    auto t = assets.Template(id);
    for (auto& trait : traits) t->CharacterTraits.emplace_back(trait);
    return t;
  }
  // Makes a level 1 context without going through PrimarySkillCaster, so the test decides which
  // hook runs. The skill has no modules that could add effects of their own.
  std::shared_ptr<SkillContext> Context(CharacterBase& caster, CharacterBase* target) {
    auto skill = assets.Skill({});
    return std::make_shared<SkillContext>(skill, skill->ResolveLevel(1, true, 0.0f), &caster,
                                          target);
  }
  // The order of the units matters, because debuff sources contain the position in this list.
  static SkillHitList Hits(std::vector<CharacterBase*> units) {
    auto list = std::make_shared<std::vector<std::shared_ptr<CharacterRuntime>>>();
    for (auto* unit : units) list->push_back(unit->Runtime());
    return list;
  }
};

// Two slots share one cooldown asset and two share one summon asset, which shows how repeats
// combine: multipliers multiply, counts add up.
TEST_F(TraitCatalogTest, BeforeCastTraitsShapeTheContextAndCombine) {
  auto cd = Trait<PrimarySkillCooldownMultiplierTraitSO>("cd");
  auto count = Trait<PrimarySkillSummonCountTraitSO>("count");
  auto resist = Trait<PrimarySkillSummonEntryResistTraitSO>("resist");
  // A bonus of 0 must leave its runtime key unset, while the untouched magic bonus still writes
  // its own.
  resist->physicalResistBonus = 0.0f;
  auto t = With("hero", {cd, cd, count, count, resist});
  auto skill = assets.Skill({});
  skill->cooldown = 10.0f;
  GiveSkill(*t, skill);
  CharacterBase& unit = Unit(t, BattleSide::Player, {0, 0});
  const auto context = PrimarySkillCaster::BuildPrimarySkillContext(unit, nullptr, true);
  ASSERT_NE(context, nullptr);
  // Two multipliers of 0.7 turn 10 into 7 and then 4.9.
  EXPECT_NEAR(context->cooldown, 4.9f, 1e-5f);
  int32_t summons = 0;
  float multiplier = 0.0f;
  EXPECT_TRUE(context->TryGetRuntimeValue<int32_t>(SkillRuntimeKeys::SummonCount, summons));
  EXPECT_EQ(summons, 2);
  EXPECT_TRUE(context->TryGetRuntimeValue<float>(SkillRuntimeKeys::SummonAttackScaleMultiplier,
                                                 multiplier));
  EXPECT_NEAR(multiplier, 0.49f, 1e-6f);
  EXPECT_FALSE(context->HasRuntime(SkillRuntimeKeys::SummonPhysicalResistBonus));
  EXPECT_TRUE(context->HasRuntime(SkillRuntimeKeys::SummonMagicResistBonus));
  EXPECT_FLOAT_EQ(PrimarySkillCaster::GetPrimarySkillCooldown(unit), 10.0f);  // cached until cast
}

// The higher chance wins, so the trait's 0.2 can't lower the context's 0.5. For the multiplier the
// lower value wins, except that 0 in the context counts as unset.
TEST_F(TraitCatalogTest, DualCastKeepsTheHighestChanceAndALowPositiveMultiplier) {
  struct Case {
    float startMultiplier;
    float traitMultiplier;
    float expected;
  };
  CharacterBase& unit = Unit(assets.Template("medic"), BattleSide::Player, {0, 0});
  // 0.6 replaces 0.8, 1.5 can't raise 1, and -1 is floored at 0. A start of 0 takes the trait's
  // 0.7, where a plain minimum would stay at 0.
  for (const Case c : {Case{0.8f, 0.6f, 0.6f}, Case{1.0f, 1.5f, 1.0f}, Case{1.0f, -1.0f, 0.0f},
                       Case{0.0f, 0.7f, 0.7f}}) {
    PrimarySkillDualCastTraitSO trait;
    trait.effectMultiplier = c.traitMultiplier;
    trait.triggerChance = 0.2f;
    auto context = Context(unit, nullptr);
    context->dualCastChance = 0.5f;
    context->dualCastEffectMultiplier = c.startMultiplier;
    trait.OnBeforePrimarySkillCast(*unit.Runtime(), *context);
    EXPECT_FLOAT_EQ(context->dualCastEffectMultiplier, c.expected) << c.traitMultiplier;
    EXPECT_FLOAT_EQ(context->dualCastChance, 0.5f);
  }
}

// Resetting the level applies the trait again, so its old modifier has to go: 10 base attack plus
// 5 stays 15, where a leftover would give 20.
TEST_F(TraitCatalogTest, CharacterStatTraitLeavesOneModifierAcrossRebuilds) {
  auto trait = Trait<CharacterStatTraitSO>("atk");
  trait->value = 5.0f;
  CharacterBase& unit = Unit(With("hero", {trait}), BattleSide::Player, {0, 0});
  EXPECT_FLOAT_EQ(unit.Stats()->Attack.GetValue(), 15.0f);
  unit.Runtime()->ResetToLevel(1);
  EXPECT_FLOAT_EQ(unit.Stats()->Attack.GetValue(), 15.0f);
}

// Penalties from separate casts add up against the base value: twice 10 percent of 100 leaves 80,
// while applying them one after the other would leave 81.
TEST_F(TraitCatalogTest, AcidDebuffStacksPerCastOnLivingHits) {
  auto trait = Trait<AcidBombAttackDebuffTraitSO>("acid");
  CharacterBase& caster = Unit(With("hero", {trait}), BattleSide::Player, {0, 0});
  CharacterBase& a = Unit(assets.Template("a", 100.0f), BattleSide::Enemy, {1, 0});
  CharacterBase& dead = Unit(assets.Template("d", 100.0f), BattleSide::Enemy, {2, 0});
  dead.TakeDamage(DamageInfo::Plain(1000.0f));
  auto context = Context(caster, &a);
  context->SetRuntime<SkillHitList>(SkillRuntimeKeys::AcidHitTargets, Hits({&a, &dead}));
  trait->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
  // Moves on a frame, so the second cast gets a source id of its own.
  Step();
  trait->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
  EXPECT_NEAR(a.Stats()->Attack.GetValue(), 100.0f * (1.0f - 0.2f), 1e-3f);
  EXPECT_EQ(dead.Stats()->Attack.StatModifiers().size(), 0u);
}

// Three debuffs share one check and differ in hit key, stat, tag and duration. Penalties are
// configured with either sign, yet the stored value is negative, so both 0.1 and -0.2 lower the
// stat.
TEST_F(TraitCatalogTest, HitDebuffsLowerTheirStatOnLivingHitsWithOneSourcePerHit) {
  auto acid = Trait<AcidBombAttackDebuffTraitSO>("acid");
  acid->attackPenaltyPercent = 0.1f;
  // A duration of 0 is raised to 0.1 seconds, as the first row expects.
  acid->durationSeconds = 0.0f;
  auto resist = Trait<ExplosiveChargePhysicalResistDebuffTraitSO>("pres");
  resist->physicalResistPenalty = -0.2f;
  auto speed = Trait<ExplosiveChargeAttackSpeedDebuffTraitSO>("aspd");
  speed->attackSpeedMultiplierPenalty = 0.3f;
  speed->durationSeconds = 4.0f;
  struct Case {
    const CharacterTraitDefinitionSO* trait;
    const char* hitKey;
    CharacterStat CharacterStats::*stat;
    float value;
    const char* tag;
    float duration;
  };
  const Case cases[] = {
      {acid.get(), SkillRuntimeKeys::AcidHitTargets, &CharacterStats::Attack, -0.1f, "|AttackDown|",
       0.1f},
      {resist.get(), SkillRuntimeKeys::ExplosiveHitTargets, &CharacterStats::PhysicalResist, -0.2f,
       "|PhysResDown|", 3.0f},
      {speed.get(), SkillRuntimeKeys::ExplosiveHitTargets, &CharacterStats::AttackSpeedMultiplier,
       -0.3f, "|ASDown|", 4.0f},
  };
  for (const Case& c : cases) {
    CharacterBase& caster = Unit(assets.Template("hero"), BattleSide::Player, {0, 0});
    CharacterBase& dead = Unit(assets.Template("d"), BattleSide::Enemy, {1, 0});
    CharacterBase& a = Unit(assets.Template("a"), BattleSide::Enemy, {2, 0});
    dead.TakeDamage(DamageInfo::Plain(1000.0f));
    auto context = Context(caster, &a);
    // The dead unit comes first on purpose: it gets no debuff but still takes index 0, so the
    // living one is numbered 1 in the source id.
    context->SetRuntime<SkillHitList>(c.hitKey, Hits({&dead, &a}));
    // No Step may come between this call and the source check, which reads the frame number again
    // to rebuild the id.
    c.trait->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
    const auto& mods = (a.Stats()->*c.stat).StatModifiers();
    ASSERT_EQ(mods.size(), 1u) << c.tag;
    EXPECT_FLOAT_EQ(mods[0]->Value, c.value) << c.tag;
    EXPECT_EQ(mods[0]->Type, StatModType::Percent);
    EXPECT_EQ(mods[0]->Duration, StatModDuration::Temporary);
    EXPECT_EQ(mods[0]->SourceType, StatModSourceType::Debuff);
    EXPECT_FLOAT_EQ(mods[0]->RemainingDuration, c.duration) << c.tag;
    // The index in the hit list is part of the source, so the same unit listed twice stacks.
    EXPECT_EQ(mods[0]->SourceID,
              c.trait->traitId + c.tag + std::to_string(eng::Time::FrameCount()) + "|1");
    EXPECT_TRUE((dead.Stats()->*c.stat).StatModifiers().empty()) << c.tag;
    // A total of 1 over the three stats shows that the debuff left the other two alone.
    const int otherStats =
        static_cast<int>(a.Stats()->Attack.StatModifiers().size() +
                         a.Stats()->PhysicalResist.StatModifiers().size() +
                         a.Stats()->AttackSpeedMultiplier.StatModifiers().size());
    EXPECT_EQ(otherStats, 1) << c.tag;
  }
}

// A tick deals rate times interval, and a shorter last tick covers the rest of the duration, so
// the total doesn't depend on the interval.
TEST_F(TraitCatalogTest, DamageOverTimeTicksOnItsTargetAndStopsWithIt) {
  struct Checkpoint {
    float time;
    float damage;
  };
  struct Case {
    float duration;
    float tick;
    std::vector<Checkpoint> checkpoints;  // cumulative damage at each clock time
  };
  // At 10 damage per second, 3 seconds in steps of 1 give 10, 20 and 30. One second in steps of
  // 0.4 gives 4, then 8, then 2 more for the remaining 0.2 seconds. The last checkpoints lie well
  // past the end to catch extra ticks.
  for (const Case& c : std::vector<Case>{
           {3.0f,
            1.0f,
            {{0.95f, 0.0f}, {1.05f, 10.0f}, {2.05f, 20.0f}, {3.05f, 30.0f}, {5.0f, 30.0f}}},
           {1.0f,
            0.4f,
            {{0.35f, 0.0f}, {0.45f, 4.0f}, {0.85f, 8.0f}, {1.05f, 10.0f}, {3.0f, 10.0f}}},
       }) {
    auto dot = Trait<AcidBombDamageOverTimeTraitSO>("dot");
    dot->durationSeconds = c.duration;
    dot->tickIntervalSeconds = c.tick;
    dot->intelligenceDamagePerSecondRatio = 1.0f;  // 10 intelligence: 10 per second
    CharacterBase& caster = Unit(With("hero", {dot}), BattleSide::Player, {0, 0});
    CharacterBase& target = Unit(assets.Template("foe"), BattleSide::Enemy, {1, 0});
    auto context = Context(caster, &target);
    context->SetRuntime<SkillHitList>(SkillRuntimeKeys::AcidHitTargets, Hits({&target}));
    const float start = eng::Time::Now();
    dot->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
    for (const Checkpoint& p : c.checkpoints) {
      while (eng::Time::Now() - start < p.time - 1e-4f) Step(0.05f);
      EXPECT_NEAR(Missing(target), p.damage, 1e-3f) << c.duration << " at " << p.time;
    }
  }
  // Pooled mid-way: no more ticks.
  auto dot = Trait<AcidBombDamageOverTimeTraitSO>("dot");
  dot->intelligenceDamagePerSecondRatio = 1.0f;
  CharacterBase& caster = Unit(With("hero2", {dot}), BattleSide::Player, {0, 0});
  CharacterBase& target = Unit(assets.Template("foe2"), BattleSide::Enemy, {1, 0});
  auto context = Context(caster, &target);
  context->SetRuntime<SkillHitList>(SkillRuntimeKeys::AcidHitTargets, Hits({&target}));
  dot->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
  StepFor(1.1f, 0.05f);
  // 10 damage has landed by now. Switching the object off ends the effect for good, so a reused
  // unit doesn't go on taking the old acid after it is switched on again.
  target.GetGameObject().SetActive(false);
  StepFor(3.0f, 0.05f);
  target.GetGameObject().SetActive(true);
  StepFor(3.0f, 0.05f);
  EXPECT_NEAR(Missing(target), 10.0f, 1e-3f);
}

TEST_F(TraitCatalogTest, AreaDebuffReachesOnlyOrthogonalNeighboursWhileFortified) {
  auto trait = Trait<PrimarySkillAreaAttackSpeedDebuffTraitSO>("area");
  // Radius 1 reaches the four cells sharing a side with {3, 3}; the diagonal {4, 4} and the more
  // distant {5, 3} stay out. A negative radius reaches nobody and isn't read as 2.
  for (const auto& [radius, expectedHits] : {std::pair{1, 4}, std::pair{-2, 0}}) {
    // The previous pass used the same cells, so its units must leave the battle before new ones
    // are placed.
    battle->players.clear();
    battle->enemies.clear();
    trait->radius = radius;
    CharacterBase& tank = Unit(With("tank", {trait}), BattleSide::Player, {3, 3});
    std::vector<CharacterBase*> foes;
    for (const GridCell cell :
         std::vector<GridCell>{{4, 3}, {2, 3}, {3, 4}, {3, 2}, {4, 4}, {5, 3}})
      foes.push_back(&Unit(assets.Template("foe"), BattleSide::Enemy, cell));
    auto context = Context(tank, &tank);
    trait->OnAfterPrimarySkillCast(*tank.Runtime(), *context, DamageResult{});
    for (auto* foe : foes)
      EXPECT_EQ(foe->Stats()->AttackSpeedMultiplier.StatModifiers().size(), 0u);
    // The call above had no effect because this state was missing.
    tank.Runtime()->AddTimedState("HeavyFortify.Active", 4.0f);
    trait->OnAfterPrimarySkillCast(*tank.Runtime(), *context, DamageResult{});
    int debuffed = 0;
    for (auto* foe : foes)
      debuffed += foe->Stats()->AttackSpeedMultiplier.StatModifiers().empty() ? 0 : 1;
    EXPECT_EQ(debuffed, expectedHits) << radius;
  }
}

// The hook goes by the target's current health, so an empty DamageResult is enough. Caster and
// ally survive at 10, far below the limit.
TEST_F(TraitCatalogTest, ExecuteFinishesAWoundedEnemyButNeverTheHolderOrAnAlly) {
  auto execute = Trait<PrimarySkillExecuteThresholdTraitSO>("exec");
  CharacterBase& caster = Unit(With("hero", {execute}), BattleSide::Player, {0, 0});
  CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, {0, 1});
  CharacterBase& foe = Unit(assets.Template("foe"), BattleSide::Enemy, {1, 0});
  struct Case {
    CharacterBase* target;
    float health;
    bool dies;
  };
  // The limit is 25 percent of 100 health, inclusive: 26 survives, 25 dies. The surviving row runs
  // first because both use the same foe.
  for (const Case c : {Case{&foe, 26.0f, false}, Case{&foe, 25.0f, true},
                       Case{&caster, 10.0f, false}, Case{&ally, 10.0f, false}}) {
    c.target->Stats()->CurrentHealth = c.health;
    auto context = Context(caster, c.target);
    execute->OnAfterPrimarySkillCast(*caster.Runtime(), *context, DamageResult{});
    EXPECT_EQ(!c.target->Runtime()->IsAlive(), c.dies)
        << c.target->characterName() << " " << c.health;
  }
}

// The fortify skill targets its own caster, so a real cast hands the wounded tank to the execute
// hook. The state check shows that the skill took effect and the tank didn't survive through a
// cast that did nothing.
TEST_F(TraitCatalogTest, FortifiedCasterDoesNotExecuteItself) {
  auto execute = Trait<PrimarySkillExecuteThresholdTraitSO>("exec");
  auto t = With("tank", {execute});
  GiveSkill(*t, assets.Skill({std::make_shared<HeavyFortifySkillModuleSO>()}));
  CharacterBase& tank = Unit(t, BattleSide::Player, {0, 0});
  tank.Stats()->CurrentHealth = 5.0f;
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(tank, &tank));
  EXPECT_TRUE(tank.Runtime()->IsAlive());
  EXPECT_TRUE(tank.Runtime()->HasTimedState("HeavyFortify.Active"));
}

// Both traits react to the outcome of the cast, so the test steps past the delayed hit before
// reading results.
TEST_F(TraitCatalogTest, KillRefreshesTheCooldownAndOnHitBuffSkipsDodges) {
  auto refresh = Trait<PrimarySkillRefreshCooldownOnKillTraitSO>("refresh");
  auto onHit = Trait<PrimarySkillApplyStatModifierTraitSO>("onhit");
  onHit->target = PrimarySkillTraitTarget::Caster;
  auto t = With("hero", {refresh, onHit});
  GiveSkill(*t, assets.Skill({}, 0.2f, 0.0f, 5.0f));
  CharacterBase& caster = Unit(t, BattleSide::Player, {0, 0});
  auto frail = assets.Template("frail", 10.0f, 10.0f, 5.0f);
  CharacterBase& victim = Unit(frail, BattleSide::Enemy, {1, 0});
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &victim));
  EXPECT_GT(caster.primarySkillNextReadyTime, 0.0f);
  StepFor(0.3f);
  EXPECT_FALSE(victim.Runtime()->IsAlive());
  EXPECT_FLOAT_EQ(caster.primarySkillNextReadyTime, 0.0f);
  EXPECT_EQ(caster.Runtime()->BattleKillCount(), 1);
  EXPECT_EQ(caster.Stats()->Attack.StatModifiers().size(), 1u);

  auto dodger = assets.Template("dodger");
  dodger->BaseDodgeRate = 1.0f;
  CharacterBase& slippery = Unit(dodger, BattleSide::Enemy, {1, 1});
  // Casting again this soon works because the kill cleared the cooldown. A dodge rate of 1 makes
  // the hit miss, so no second buff appears.
  ASSERT_TRUE(PrimarySkillCaster::UsePrimarySkill(caster, &slippery));
  StepFor(0.3f);
  EXPECT_EQ(caster.Stats()->Attack.StatModifiers().size(), 1u);
}

TEST_F(TraitCatalogTest, DamageTakenTraitsWhileFortified) {
  auto crit = Trait<PrimarySkillCritDamageResistTraitSO>("crit");
  auto reflect = Trait<PrimarySkillReflectDamageWhileStateTraitSO>("reflect");
  auto heal = Trait<PrimarySkillEmergencyHealOnLowHealthTraitSO>("heal");
  CharacterBase& tank = Unit(With("tank", {crit, reflect, heal}), BattleSide::Player, {0, 0});
  // The attacker has the reflect trait and the state too, which would let two units reflect at
  // each other without end.
  CharacterBase& attacker = Unit(With("mirror", {reflect}), BattleSide::Enemy, {1, 0});
  tank.Runtime()->AddTimedState("HeavyFortify.Active", 4.0f);
  attacker.Runtime()->AddTimedState("HeavyFortify.Active", 4.0f);

  DamageInfo critHit;
  critHit.CanCrit = true;
  critHit.CritMultiplier = 2.0f;
  // Called by hand because the hook edits its argument in place, while TakeDamage works on a copy
  // and would hide the new multiplier.
  crit->OnBeforeTakeDamage(*tank.Runtime(), critHit);
  EXPECT_FLOAT_EQ(critHit.CritMultiplier, 1.2f);

  // 80 damage leaves 20 %: reflected back once (no ping-pong), and the heal fires once.
  DamageInfo hit = DamageInfo::Plain(80.0f);
  hit.SourceRuntime = attacker.Runtime();
  tank.TakeDamage(hit);
  // 40 percent of 80 is 32. If the tank reflected the returned damage again, the attacker would
  // lose more.
  EXPECT_FLOAT_EQ(Missing(attacker), 32.0f);
  EXPECT_FLOAT_EQ(Missing(tank), 0.0f);
  tank.TakeDamage(hit);
  EXPECT_FLOAT_EQ(Missing(tank), 80.0f);  // consumed for this fortify window

  auto dodger = assets.Template("dodger");
  dodger->BaseDodgeRate = 1.0f;
  dodger->CharacterTraits.emplace_back(reflect);
  CharacterBase& slippery = Unit(dodger, BattleSide::Player, {0, 1});
  slippery.Runtime()->AddTimedState("HeavyFortify.Active", 4.0f);
  // The attacker has already lost health to earlier reflections, so the check compares against
  // this value. A dodged hit leaves nothing to reflect.
  const float before = Missing(attacker);
  slippery.TakeDamage(hit);
  EXPECT_FLOAT_EQ(Missing(attacker), before);
}

}  // namespace
}  // namespace game
