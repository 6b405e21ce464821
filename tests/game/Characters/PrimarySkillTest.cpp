/*
 * Follows a primary skill from its level table to a unit in battle. The definition's rows decide
 * what an upgrade costs and which character level it needs, the runtime holds the current skill
 * level, and PlayerCharacter caches the resolved values when a runtime is bound or refreshed. The
 * last test sends cast notices through a caster's runtime and checks its kill count against a
 * trait that writes each call into a journal.
 */
#include <gtest/gtest.h>

#include "CharacterTestKit.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/SkillContext.h"
#include "game/Characters/SkillDefinitionSO.h"

namespace game {
namespace {

using testkit::Kit;
using testkit::RecordingTrait;

SkillLevelConfig Level(int level, int requiredCharacterLevel, int cost, float mana,
                       float cooldown) {
  SkillLevelConfig c;
  c.level = level;
  c.requiredCharacterLevel = requiredCharacterLevel;
  c.upgradeCostGold = cost;
  c.manaCost = mana;
  c.cooldown = cooldown;
  return c;
}

class PrimarySkillTest : public ::testing::Test {
 protected:
  PrimarySkillTest() : engine(std::make_unique<eng::HeadlessBackend>()) {
    skill = std::make_shared<SkillDefinitionSO>();
    skill->skillId = "skill_test";
    // Each row gives skill level, required character level, gold, mana and cooldown, so reaching
    // skill level 2 takes character level 3 and 200 gold.
    skill->levels = {Level(1, 1, 0, 10, 4), Level(2, 3, 200, 12, 3.5f), Level(3, 5, 400, 14, 3)};
    kit.keep.push_back(skill);
    tmpl = kit.Template("hero");
    tmpl->PrimarySkillConfig.definition.Set(skill);
    // Mana then comes from the level row, which is why 10, 12 and 14 are expected below.
    tmpl->PrimarySkillConfig.useSkillLevelManaCost = true;
  }

  eng::RandomScope random{9};
  Kit kit;
  eng::Engine engine;
  std::shared_ptr<SkillDefinitionSO> skill;
  std::shared_ptr<CharacterStatTemplateSO> tmpl;
};

TEST_F(PrimarySkillTest, UpgradesFollowTheDefinitionsLevelTable) {
  // Character level 1 with skill level 1, so the requirement asked for next is that of row 2.
  auto r = Kit::Runtime(tmpl, 1, 1);
  int cost = -1, required = -1;
  ASSERT_TRUE(r->TryGetPrimarySkillUpgradeRequirement(cost, required));
  EXPECT_EQ(cost, 200);
  EXPECT_EQ(required, 3);
  // Says that a further level exists, not that the character may take it yet; the upgrade itself
  // checks the character level.
  EXPECT_TRUE(r->CanUpgradePrimarySkill());
  EXPECT_FALSE(r->TryUpgradePrimarySkillLevel());  // character level 1 is too low
  r->ResetToLevel(3);
  EXPECT_TRUE(r->TryUpgradePrimarySkillLevel());
  EXPECT_EQ(r->PrimarySkillLevel(), 2);
  EXPECT_FALSE(r->TryUpgradePrimarySkillLevel());  // level 3 needs character level 5
  r->ResetToLevel(5);
  EXPECT_TRUE(r->TryUpgradePrimarySkillLevel());
  EXPECT_FALSE(r->CanUpgradePrimarySkill());
  // With no next level, the outputs are overwritten with 0 and 1 instead of keeping the earlier
  // values.
  EXPECT_FALSE(r->TryGetPrimarySkillUpgradeRequirement(cost, required));
  EXPECT_EQ(cost, 0);
  EXPECT_EQ(required, 1);

  r->RestorePrimarySkillLevel(6);
  EXPECT_EQ(r->PrimarySkillLevel(), 3);  // the highest configured level
  r->RestorePrimarySkillLevel(-1);
  EXPECT_EQ(r->PrimarySkillLevel(), 0);

  // Without a given level the config resolves row 1. A config with no definition resolves to
  // zeros.
  EXPECT_EQ(tmpl->PrimarySkillConfig.Resolve().skillLevel, 1);
  EXPECT_FLOAT_EQ(tmpl->PrimarySkillConfig.Resolve().manaCost, 10);
  PrimarySkillConfig empty;
  const SkillResolvedData none = empty.Resolve();
  EXPECT_EQ(none.skillLevel, 0);
  EXPECT_EQ(none.manaCost, 0);
  EXPECT_EQ(none.cooldown, 0);
}

TEST_F(PrimarySkillTest, UnitCachesTheSkillAtTheRuntimesLevel) {
  auto& unit = engine.GetScene().CreateObject("Unit").AddComponent<PlayerCharacter>(tmpl);
  EXPECT_EQ(unit.primarySkill, skill);
  auto runtime = Kit::Runtime(tmpl, 1, 2);
  // Any non-zero value works: it makes visible whether a bind resets the ready time.
  unit.primarySkillNextReadyTime = 9;
  unit.BindRuntime(nullptr);
  EXPECT_EQ(unit.primarySkillNextReadyTime, 9);  // a null bind changes nothing
  unit.BindRuntime(runtime);
  EXPECT_EQ(unit.primarySkillNextReadyTime, 0);
  EXPECT_EQ(unit.primarySkillData.skillLevel, 2);
  EXPECT_FLOAT_EQ(unit.primarySkillManaCost, 12);
  EXPECT_FLOAT_EQ(unit.lastResolvedPrimarySkillCooldown, 3.5f);

  unit.primarySkillNextReadyTime = 4;
  runtime->ResetToLevel(5);
  ASSERT_TRUE(runtime->TryUpgradePrimarySkillLevel());
  // Refreshing rereads level, mana and cooldown as a bind does, but leaves the ready time alone.
  unit.RefreshPrimarySkillConfigFromRuntime();
  EXPECT_EQ(unit.primarySkillData.skillLevel, 3);
  EXPECT_FLOAT_EQ(unit.primarySkillManaCost, 14);
  EXPECT_EQ(unit.primarySkillNextReadyTime, 4);  // a running cooldown keeps its ready time
}

TEST_F(PrimarySkillTest, KillCreditGoesToThePrimaryTargetOnly) {
  auto journal = std::make_shared<std::vector<std::string>>();
  auto hunter = std::make_shared<RecordingTrait>("hunter", journal);
  kit.keep.push_back(hunter);
  auto casterTemplate = kit.Template("caster");
  casterTemplate->CharacterTraits = {eng::AssetRef<CharacterTraitDefinitionSO>(
      std::static_pointer_cast<CharacterTraitDefinitionSO>(hunter))};

  auto& casterUnit = engine.GetScene().CreateObject("Caster").AddComponent<PlayerCharacter>(tmpl);
  auto& targetUnit = engine.GetScene().CreateObject("Target").AddComponent<PlayerCharacter>(tmpl);
  auto caster = Kit::Runtime(casterTemplate);
  auto target = Kit::Runtime(kit.Template("target"));
  casterUnit.BindRuntime(caster);
  targetUnit.BindRuntime(target);
  caster->BeginBattleSession();

  SkillContext context(skill, SkillResolvedData{}, &casterUnit, &targetUnit);
  // Removes what the battle start may have written, so the journal holds just the cast calls.
  journal->clear();
  caster->NotifyBeforePrimarySkillCast(context);
  caster->NotifyAfterPrimarySkillCast(context, DamageResult{});
  EXPECT_EQ(caster->BattleKillCount(), 0);
  EXPECT_EQ(*journal, (std::vector<std::string>{"before-cast:hunter", "after-cast:hunter"}));

  // The result passed next is empty, so the credit must come from the target's own state.
  target->TakeDamage(10000.0f);  // died of something else before the cast ended
  caster->NotifyAfterPrimarySkillCast(context, DamageResult{});
  EXPECT_EQ(caster->BattleKillCount(), 1);
  EXPECT_EQ(journal->back(), "killed-target:hunter");

  SkillContext noTarget(skill, SkillResolvedData{}, &casterUnit, nullptr);
  DamageResult died;
  died.TargetDied = true;  // an area hit that killed someone else earns nothing
  caster->NotifyAfterPrimarySkillCast(noTarget, died);
  EXPECT_EQ(caster->BattleKillCount(), 1);
  // A new battle session starts the kill count again from zero.
  caster->BeginBattleSession();
  EXPECT_EQ(caster->BattleKillCount(), 0);
}

}  // namespace
}  // namespace game
