/*
 * Checks the rules of skill data without running a battle: how a level is resolved, what an
 * upgrade requires, how the context's value bag and deferred impact behave, and how descriptions
 * are written. The tests build small definitions and contexts in place and mostly run tables of
 * cases through one call. Several out values start at -1, so that a call which writes them even on
 * failure can be told from one that leaves them alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Characters/SkillContext.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Skills/SkillDescriptionFormatter.h"

namespace game {
namespace {

// Mana cost follows from the level, so level 3 costs 30. That lets a test tell from the cost alone
// which entry was picked.
SkillLevelConfig Entry(int level, float cooldown, int requiredLevel = 1, int gold = 0) {
  SkillLevelConfig entry;
  entry.level = level;
  entry.cooldown = cooldown;
  entry.requiredCharacterLevel = requiredLevel;
  entry.upgradeCostGold = gold;
  entry.manaCost = static_cast<float>(level) * 10.0f;
  return entry;
}

TEST(SkillDefinition, ResolveLevelPicksTheNearestEntryAndTiesGoHigher) {
  SkillDefinitionSO skill;
  skill.levels = {Entry(1, 1.0f), Entry(3, 3.0f), Entry(5, 5.0f)};
  struct Case {
    int requested;
    int expectedLevel;
    float expectedCooldown;
  };
  // Level 2 is one step from both 1 and 3 and goes up to 3; level 4 goes up to 5 in the same way.
  // Levels 6 and 9 lie past the last entry and settle on 5.
  for (const Case c :
       {Case{2, 3, 3.0f}, Case{4, 5, 5.0f}, Case{6, 5, 5.0f}, Case{9, 5, 5.0f}, Case{1, 1, 1.0f}}) {
    const SkillResolvedData d = skill.ResolveLevel(c.requested, true, 0.0f);
    EXPECT_EQ(d.skillLevel, c.expectedLevel) << "requested " << c.requested;
    EXPECT_FLOAT_EQ(d.cooldown, c.expectedCooldown) << "requested " << c.requested;
    EXPECT_FLOAT_EQ(d.manaCost, c.expectedLevel * 10.0f) << "requested " << c.requested;
  }
  // Level 0 means not learned: the result is empty, although the entry for level 1 would be the
  // nearest.
  const SkillResolvedData none = skill.ResolveLevel(0, true, 0.0f);
  EXPECT_EQ(none.skillLevel, 0);
  EXPECT_FLOAT_EQ(none.cooldown, 0.0f);
  EXPECT_FLOAT_EQ(none.baseDamage, 0.0f);
}

TEST(SkillDefinition, ResolveLevelWithoutEntriesUsesTheDefinitionAndClampsTimes) {
  SkillDefinitionSO skill;
  skill.windupTime = -1.0f;
  skill.baseDamage = -4.0f;
  skill.cooldown = 7.0f;
  skill.manaCost = 12.0f;
  // The false flag makes the last argument the mana cost in place of the definition's own. With no
  // entries, the requested level 4 is passed through unchanged.
  const SkillResolvedData d = skill.ResolveLevel(4, false, -3.0f);
  EXPECT_EQ(d.skillLevel, 4);
  EXPECT_FLOAT_EQ(d.cooldown, 7.0f);
  EXPECT_FLOAT_EQ(d.windupTime, 0.0f);
  EXPECT_FLOAT_EQ(d.baseDamage, -4.0f);  // kept: a negative base is authored on purpose
  EXPECT_FLOAT_EQ(d.manaCost, 0.0f);     // manual -3 counts as free
  // With the flag true the manual -3 is ignored and the definition's 12 applies.
  EXPECT_FLOAT_EQ(skill.ResolveLevel(4, true, -3.0f).manaCost, 12.0f);
}

TEST(SkillDefinition, UpgradeRequirementNeedsTheExactNextEntry) {
  SkillDefinitionSO twoLevels;
  twoLevels.levels = {Entry(1, 1.0f), Entry(2, 1.0f, 5, 300)};
  SkillDefinitionSO gap;
  gap.levels = {Entry(1, 1.0f), Entry(3, 1.0f, 8, 900)};
  struct Case {
    const SkillDefinitionSO* skill;
    int current;
    bool ok;
    int requiredLevel;
    int gold;
  };
  // The entry for current + 1 must exist. In the list with a gap, level 1 needs entry 2 and is
  // refused even though 3 exists, while level 2 finds entry 3 and gets 8 and 900. Level 0 succeeds
  // with 1 and 0, the same numbers a failure gives, so callers have to look at the returned flag.
  for (const Case c : {Case{&twoLevels, 1, true, 5, 300}, Case{&twoLevels, 2, false, 1, 0},
                       Case{&twoLevels, 6, false, 1, 0}, Case{&twoLevels, 0, true, 1, 0},
                       Case{&gap, 1, false, 1, 0}, Case{&gap, 2, true, 8, 900}}) {
    // Starting from -1 shows that a failed call still overwrites both values, with 1 and 0.
    int required = -1;
    int gold = -1;
    EXPECT_EQ(c.skill->TryGetUpgradeRequirement(c.current, required, gold), c.ok) << c.current;
    EXPECT_EQ(required, c.requiredLevel) << c.current;
    EXPECT_EQ(gold, c.gold) << c.current;
  }
  EXPECT_EQ(gap.GetMaxAvailableLevel(), 3);
  // A definition without entries still counts as having one level.
  EXPECT_EQ(SkillDefinitionSO{}.GetMaxAvailableLevel(), 1);
}

TEST(SkillContext, BagValuesReadBackOnlyAsTheirOwnType) {
  SkillContext context(nullptr, SkillResolvedData{}, nullptr, nullptr);
  context.SetRuntime<int32_t>("count", 3);
  context.SetRuntime<float>("ExplosiveCharge.CrossRangeBonus", 1.5f);
  // A key made only of spaces is not stored.
  context.SetRuntime<float>("   ", 9.0f);

  int32_t asInt = -1;
  float asFloat = -1.0f;
  EXPECT_TRUE(context.TryGetRuntimeValue<int32_t>("count", asInt));
  EXPECT_EQ(asInt, 3);
  EXPECT_FALSE(context.TryGetRuntimeValue<float>("count", asFloat));
  // A read of the wrong type does not leave the out value as it was: it goes from -1 to 0.
  EXPECT_FLOAT_EQ(asFloat, 0.0f);
  EXPECT_FALSE(context.TryGetRuntimeValue<int32_t>("ExplosiveCharge.CrossRangeBonus", asInt));
  EXPECT_EQ(asInt, 0);
  EXPECT_FALSE(context.HasRuntime("   "));

  SkillHitList list;
  EXPECT_FALSE(context.TryGetRuntime<SkillHitList>("count", list));
  // A null list can be set, but reading it back reports failure, so a successful read means there
  // is a list to use.
  context.SetRuntime<SkillHitList>("hits", nullptr);
  EXPECT_FALSE(context.TryGetRuntime<SkillHitList>("hits", list));
  context.ClearRuntime("count");
  EXPECT_FALSE(context.HasRuntime("count"));
}

TEST(SkillContext, DeferredImpactStates) {
  SkillContext context(nullptr, SkillResolvedData{}, nullptr, nullptr);
  // Nothing has been deferred yet, so a fresh context already counts as resolved.
  EXPECT_TRUE(context.IsDeferredImpactResolved());
  context.BeginDeferredImpact();
  EXPECT_TRUE(context.HasDeferredImpactPending());
  EXPECT_FALSE(context.IsDeferredImpactResolved());
  DamageResult result;
  result.FinalDamage = 7.0f;
  // The false flag ends the wait without recording the damage result, as for an impact that hit
  // nothing.
  context.CompleteDeferredImpact(result, false);
  EXPECT_TRUE(context.IsDeferredImpactResolved());
  EXPECT_FALSE(context.hasExecutedDamageResult);
  // The same context can start waiting again after it was completed.
  context.BeginDeferredImpact();
  context.CompleteDeferredImpact(result, true);
  EXPECT_TRUE(context.hasExecutedDamageResult);
  EXPECT_FLOAT_EQ(context.executedDamageResult.FinalDamage, 7.0f);
}

TEST(SkillDescription, FormatsTokensAndNumbers) {
  SkillDefinitionSO skill;
  skill.skillName = "震荡";
  SkillResolvedData d;
  d.attackRatio = 1.2f;
  d.baseDamage = 12.5f;
  d.cooldown = 10.0f;
  d.manaCost = 20.0f;
  struct Case {
    std::string pattern;
    int level;
    std::string expected;
  };
  // Numbers drop trailing zeros, so 10.0 reads as 10, and a ratio of 1.2 becomes 120%. Level 0 is
  // shown as 1, and an unknown token stays in the text. With no caster given, the estimated total
  // is the base damage alone, 12.5.
  for (const Case& c : std::vector<Case>{
           {"{attackRatioPct}|{attackRatio}", 1, "120%|1.2"},
           {"{baseDamage} {cooldown}", 1, "12.5 10"},
           {"Lv{skillLevel}", 0, "Lv1"},
           {"{unknown}{skillName}", 2, "{unknown}震荡"},
           {"{estimatedTotal}", 1, "12.5"},
       }) {
    skill.descriptionTemplate = c.pattern;
    d.skillLevel = c.level;
    EXPECT_EQ(SkillDescriptionFormatter::Format(&skill, nullptr, d), c.expected) << c.pattern;
  }
  // A template of only spaces counts as missing, and a standard text is built from the resolved
  // numbers.
  skill.descriptionTemplate = "  ";
  EXPECT_EQ(SkillDescriptionFormatter::Format(&skill, nullptr, d),
            "震荡\n消耗能量20，冷却时间10s。\n基础值12.5，攻击系数120%，学识系数0%。");
  EXPECT_EQ(SkillDescriptionFormatter::Format(nullptr, nullptr, d), "");
}

}  // namespace
}  // namespace game
