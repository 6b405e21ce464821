/*
 * Pins down how a character's runtime state follows from its template and from later calls:
 * construction, skill levels, growth, experience, damage, recovery, ticking, equipment and
 * restoring saved values. Most tests build a template in memory with the kit, adjust its fields,
 * construct a runtime from it and then read the stats after a few calls. Two tick tests instead
 * drive a pair of identical runtimes along different paths and compare the results bit for bit.
 * The equipment fixture builds on the base one and adds a default weapon and three wearable items.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

#include "CharacterTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {
namespace {

using testkit::Bonus;
using testkit::Kit;

class CharacterRuntimeTest : public ::testing::Test {
 protected:
  // Constructed before kit and destroyed after it, so the scope spans whatever a test builds and
  // runs.
  eng::RandomScope random{11};
  Kit kit;
};

TEST_F(CharacterRuntimeTest, MissingTemplateThrowsNamingTemplate) {
  try {
    CharacterRuntime runtime(nullptr, "x", 1, 0, 100, {}, 0);
    // Reached only when the constructor returns normally. An exception of another type passes the
    // catch below, and gtest reports it as a failure.
    FAIL() << "expected an argument error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("template"), std::string::npos);
  }
}

TEST_F(CharacterRuntimeTest, ConstructionFillsIdentityAndProgress) {
  auto t = kit.Template("e_wolf");
  // A blank name falls back to the character id, not to the template's own name, which the kit
  // sets to a different text. Level -4 is raised to 1 and experience -10 to 0. The need of 400
  // comes from the curve, so the fallback of 100 passed here has no effect.
  CharacterRuntime blank(t, "  ", -4, -10, 100, {{TeamSkillType::Scouting, 2}}, 0);
  EXPECT_EQ(blank.CharacterId(), "e_wolf");
  EXPECT_EQ(blank.CharacterName(), "e_wolf");
  EXPECT_EQ(blank.Level(), 1);
  EXPECT_EQ(blank.CurrentExperience(), 0);
  EXPECT_EQ(blank.ExperienceToNextLevel(), 400);
  EXPECT_TRUE(blank.IsAlive());
  EXPECT_FALSE(blank.IsActive());
  ASSERT_EQ(blank.TeamSkills().size(), 1u);
  EXPECT_EQ(blank.TeamSkills()[0].Type, TeamSkillType::Scouting);

  // The need follows the starting level: 400 at level 1 plus four steps of 20 gives 480.
  CharacterRuntime atFive(t, "狼", 5, 3, 100, {}, 0);
  EXPECT_EQ(atFive.Level(), 5);
  EXPECT_EQ(atFive.ExperienceToNextLevel(), 480);
  EXPECT_EQ(atFive.Stats()->MaxHealth.GetValue(), 100);  // no growth at construction

  auto noCurve = kit.Template("nc", false);
  // Without a curve the fifth constructor argument becomes the need, raised to at least 1. A need
  // of 0 or less would let experience buy levels for nothing.
  for (auto [fallback, need] :
       std::vector<std::pair<int, int>>{{100, 100}, {1, 1}, {0, 1}, {-7, 1}}) {
    CharacterRuntime r(noCurve, "n", 1, 0, fallback, {}, 0);
    EXPECT_EQ(r.ExperienceToNextLevel(), need) << fallback;
  }
}

// A positive request wins over the template's configured level, and a request of 0 falls back to
// that level, with the result held between 1 and 6: configured 0 gives 1 and configured 9 gives 6.
// The ids p_001 and P_006 start at 0 whatever is configured, but an explicit request still counts
// for such an id, as p_002 with a request of 9 shows by ending at 6.
TEST_F(CharacterRuntimeTest, InitialSkillLevelRule) {
  struct Case {
    const char* id;
    int configLevel;
    int requested;
    int expected;
  };
  const Case cases[] = {
      {"p_001", 3, 0, 0}, {"P_006", 3, 0, 0}, {"p_007", 3, 0, 3}, {"hero", 0, 0, 1},
      {"hero", 4, 0, 4},  {"hero", 9, 0, 6},  {"hero", 2, 5, 5},  {"p_002", 2, 9, 6},
  };
  for (const auto& c : cases) {
    auto t = kit.Template(c.id);
    // Must be set before the runtime is built, because the starting skill level is settled during
    // construction.
    t->PrimarySkillConfig.level = c.configLevel;
    EXPECT_EQ(Kit::Runtime(t, 1, c.requested)->PrimarySkillLevel(), c.expected)
        << c.id << " " << c.configLevel << " " << c.requested;
  }
}

TEST_F(CharacterRuntimeTest, SkillLevelWithoutDefinition) {
  auto r = Kit::Runtime(kit.Template("hero"), 1, 2);
  // Restoring takes 0 literally, unlike construction, where a request of 0 for this same id would
  // give at least 1. Below 0 is raised to 0 and above 6 is cut to 6.
  for (auto [saved, expected] : std::vector<std::pair<int, int>>{{-4, 0}, {0, 0}, {5, 5}, {9, 6}}) {
    r->RestorePrimarySkillLevel(saved);
    EXPECT_EQ(r->PrimarySkillLevel(), expected) << saved;
  }
  // Starting both at -1 shows that the failing call still writes its outputs, so a caller finds 0
  // and 1 rather than its own old values.
  int cost = -1, required = -1;
  EXPECT_FALSE(r->TryGetPrimarySkillUpgradeRequirement(cost, required));
  EXPECT_EQ(cost, 0);
  EXPECT_EQ(required, 1);
  EXPECT_FALSE(r->CanUpgradePrimarySkill());
  EXPECT_FALSE(r->TryUpgradePrimarySkillLevel());
  EXPECT_EQ(r->PrimarySkillLevel(), 6);
}

// The prefix matches in either case, and the number must have exactly three digits, so p_01 and
// p_0010 are refused. The bounds are covered from both sides: 000 and 007 are out, 001 and 006 are
// in.
TEST_F(CharacterRuntimeTest, IndependentPlayerSkillIds) {
  const std::pair<const char*, bool> cases[] = {
      {"p_001", true},   {"P_006", true}, {"p_003", true},  {"p_000", false}, {"p_007", false},
      {"p_0010", false}, {"", false},     {"     ", false}, {"q_001", false}, {"p_01", false},
  };
  for (auto [id, expected] : cases)
    EXPECT_EQ(CharacterRuntime::IsIndependentPlayerSkillCharacterId(id), expected) << id;
}

struct GrowthCase {
  const char* name;
  std::vector<StatGrowthConfig> rules;
  // A plain function pointer, so the lambdas in the table cannot capture anything. They read
  // BaseValue, which leaves modifiers out and shows growth alone.
  float (*read)(const CharacterStats&);
  std::vector<float> expectedByLevel;  // levels 1, 2, 3, ...
};

// Whole-step growth keeps the fraction for the next level. With 1.5 a level, level 2 adds 1 and
// keeps 0.5, level 3 adds 2 and keeps nothing. In the third case both rules feed PhysicalResist:
// each holds 0.5 at level 2, so the stat stays 0, and each gives 1 at level 3, so it becomes 2.
// One shared remainder would already give 1 at level 2.
TEST_F(CharacterRuntimeTest, GrowthCarriesRemaindersAcrossLevels) {
  // The step into level 5 is 1.2 times the usual one: 0.01 becomes 0.012, which takes the dodge
  // rate from 0.03 to 0.042, and 25 percent of the 0.1 base becomes 0.03 instead of 0.025. For
  // Attack the gain of 0.5 is lost to rounding at levels 2 to 4, while the 0.6 at level 5 is
  // enough to reach 11.
  const GrowthCase cases[] = {
      {"flat 1.5 whole steps",
       {{StatType::MaxHealth, GrowthValueType::Flat, 1.5f, true}},
       [](const CharacterStats& s) { return s.MaxHealth.BaseValue; },
       {100, 101, 103, 104, 106}},
      {"flat 0.5 rounds back until the 5-level scale",
       {{StatType::Attack, GrowthValueType::Flat, 0.5f, false}},
       [](const CharacterStats& s) { return s.Attack.BaseValue; },
       {10, 10, 10, 10, 11, 12}},
      {"defense and physical resist carry separate remainders",
       {{StatType::Defense, GrowthValueType::Flat, 0.5f, true},
        {StatType::PhysicalResist, GrowthValueType::Flat, 0.5f, true}},
       [](const CharacterStats& s) { return s.PhysicalResist.BaseValue; },
       {0, 0, 2, 2, 4}},
      {"percent growth of the template base, never rounded",
       {{StatType::CriticalRate, GrowthValueType::Percent, 0.25f, false}},
       [](const CharacterStats& s) { return s.CriticalRate.BaseValue; },
       {0.1f, 0.125f, 0.15f, 0.175f, 0.205f}},
      {"flat growth of a percent-like stat is not rounded",
       {{StatType::DodgeRate, GrowthValueType::Flat, 0.01f, false}},
       [](const CharacterStats& s) { return s.DodgeRate.BaseValue; },
       {0.0f, 0.01f, 0.02f, 0.03f, 0.042f}},
  };
  for (const auto& c : cases) {
    auto t = kit.Template(c.name);
    // The kit sets this rate to 0, and a percentage of 0 would show no growth.
    t->BaseCriticalRate = 0.1f;
    t->LevelUpGrowths = c.rules;
    auto r = Kit::Runtime(t);
    for (size_t i = 0; i < c.expectedByLevel.size(); ++i) {
      // A reset works from the template base rather than adding to the stats already grown, so one
      // runtime can serve the whole row.
      r->ResetToLevel(static_cast<int>(i + 1));
      EXPECT_NEAR(c.read(*r->Stats()), c.expectedByLevel[i], 1e-5) << c.name << " level " << i + 1;
    }
  }
}

TEST_F(CharacterRuntimeTest, ResetToLevelStopsAtTheCapAndAtTheUncappedCeiling) {
  auto t = kit.Template("capped");
  auto r = Kit::Runtime(t);
  // The curve ends at level 30, so the request for 100 stops there, and the need becomes the
  // largest int, which marks that no further level can be bought.
  r->ResetToLevel(100);
  EXPECT_EQ(r->Level(), 30);
  EXPECT_EQ(r->ExperienceToNextLevel(), 2147483647);
  EXPECT_TRUE(r->IsAtLevelCap());

  auto open = kit.Template("open", false);
  open->LevelUpGrowths = {{StatType::MaxHealth, GrowthValueType::Flat, 1.0f, true}};
  auto u = Kit::Runtime(open);
  eng::LogCapture log;
  u->ResetToLevel(2147483647);  // a corrupt save value must not loop for billions of steps
  EXPECT_EQ(u->Level(), CharacterRuntime::kUncappedLevelCeiling);
  EXPECT_EQ(u->ExperienceToNextLevel(), 100);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "ceiling"));
  // Going down drops the health gained on the way up, so the maximum is back at the template's
  // 100.
  u->ResetToLevel(-50);
  EXPECT_EQ(u->Level(), 1);
  EXPECT_EQ(u->Stats()->MaxHealth.GetValue(), 100);
}

TEST_F(CharacterRuntimeTest, ExperienceLevelsUpAndRefillsEachTime) {
  auto t = kit.Template("xp");
  t->LevelUpGrowths = {{StatType::MaxHealth, GrowthValueType::Flat, 10.0f, true}};
  auto r = Kit::Runtime(t);
  r->Stats()->CurrentHealth = 5;
  r->Stats()->CurrentMana = 1;
  // 400 pays for level 1 and 420 for level 2, leaving 10 towards level 4. Two gains of 10 raise
  // maximum health to 120, and current health and mana are full again although they began at 5 and
  // 1.
  r->AddExperience(400 + 420 + 10);
  EXPECT_EQ(r->Level(), 3);
  EXPECT_EQ(r->CurrentExperience(), 10);
  EXPECT_EQ(r->ExperienceToNextLevel(), 440);
  EXPECT_EQ(r->Stats()->CurrentHealth, 120);
  EXPECT_EQ(r->Stats()->CurrentMana, 50);

  for (int amount : {0, -500}) {
    r->AddExperience(amount);
    EXPECT_EQ(r->CurrentExperience(), 10);
  }

  r->ResetToLevel(30);
  r->AddExperience(1000);
  EXPECT_EQ(r->CurrentExperience(), 0);  // ignored at the cap

  auto dead = Kit::Runtime(t);
  // Death has to come first. The same 5000 would take a living character to level 11, because the
  // first ten levels cost 4900 together.
  dead->TakeDamage(100000.0f);
  dead->AddExperience(5000);
  EXPECT_EQ(dead->Level(), 1);
  EXPECT_EQ(dead->CurrentExperience(), 0);
}

TEST_F(CharacterRuntimeTest, HugeExperienceWithoutCapEndsAtTheCeiling) {
  auto open = kit.Template("open", false);
  CharacterRuntime r(open, "o", 1, 0, 1, {}, 0);  // need 1 per level
  r.AddExperience(2147483647);
  EXPECT_EQ(r.Level(), CharacterRuntime::kUncappedLevelCeiling);
  // The second grant comes at the ceiling, where adding it to leftover experience could pass the
  // largest int. The last check makes sure the stored value has not wrapped below 0.
  r.AddExperience(2147483647);
  EXPECT_EQ(r.Level(), CharacterRuntime::kUncappedLevelCeiling);
  EXPECT_GE(r.CurrentExperience(), 0);
}

TEST_F(CharacterRuntimeTest, DamageKillsAndDeadCharactersIgnoreEverything) {
  auto r = Kit::Runtime(kit.Template());
  r->Activate();
  DamageInfo hit = DamageInfo::Plain(40);
  DamageResult first = r->TakeDamage(hit);
  EXPECT_FALSE(first.TargetDied);
  EXPECT_EQ(r->Stats()->CurrentHealth, 60);
  EXPECT_EQ(r->RecoveryState(), CharacterRecoveryState::Normal);

  DamageResult lethal = r->TakeDamage(DamageInfo::Plain(500));
  EXPECT_TRUE(lethal.TargetDied);
  EXPECT_FALSE(r->IsAlive());
  EXPECT_FALSE(r->IsActive());
  EXPECT_EQ(r->RecoveryState(), CharacterRecoveryState::SeriouslyInjured);

  // A hit on a dead character returns an empty result with TargetDied false, so one death is not
  // reported twice.
  DamageResult ignored = r->TakeDamage(hit);
  EXPECT_EQ(ignored.FinalDamage, 0);
  EXPECT_EQ(ignored.IncomingDamage, 0);
  EXPECT_EQ(ignored.SourceId, "");
  EXPECT_FALSE(ignored.TargetDied);
  r->Heal(50);
  // The modifier has 1 second left and the tick is 5 seconds long, so it would run out on a living
  // character. Its unchanged duration shows that time stands still for the dead.
  auto temp = std::make_shared<StatModifier>(5, StatModType::Flat, StatModDuration::Temporary,
                                             StatModSourceType::Buff, "t", 1.0f);
  r->Stats()->Attack.AddModifier(temp);
  r->UpdateTemporaryModifiers(5.0f);
  EXPECT_EQ(r->Stats()->CurrentHealth, 0);
  EXPECT_FLOAT_EQ(temp->RemainingDuration, 1.0f);
}

TEST_F(CharacterRuntimeTest, ResetToLevelKeepsADeadCharacterAtZeroHealth) {
  auto t = kit.Template();
  auto r = Kit::Runtime(t);
  r->TakeDamage(1000.0f);
  // The level is applied even though the character is dead, but health must stay at 0, or it would
  // contradict the injured state.
  r->ResetToLevel(4);
  EXPECT_EQ(r->Level(), 4);
  EXPECT_FALSE(r->IsAlive());
  EXPECT_EQ(r->Stats()->CurrentHealth, 0);
  EXPECT_EQ(r->RecoveryState(), CharacterRecoveryState::SeriouslyInjured);
}

TEST_F(CharacterRuntimeTest, RecoverFromSeriousInjury) {
  auto t = kit.Template();
  // Differs from the default maximum of 100, so the cap of 80 below is known to come from this
  // template.
  t->BaseMaxHealth = 80;
  struct Case {
    float health;
    bool kill;
    bool expected;
    float after;
  };
  // The requested health is held between 1 and the maximum: 0.5 becomes 1 and 500 becomes 80. Zero
  // or less is refused and leaves the character dead. The last row asks for 40 on a living
  // character, which is refused too and must not lower its health from 80.
  const Case cases[] = {
      {0.5f, true, true, 1}, {500, true, true, 80}, {40, true, true, 40},
      {0, true, false, 0},   {-3, true, false, 0},  {40, false, false, 80},
  };
  for (const auto& c : cases) {
    auto r = Kit::Runtime(t);
    if (c.kill) r->TakeDamage(1000.0f);
    EXPECT_EQ(r->RecoverFromSeriousInjury(c.health), c.expected) << c.health;
    EXPECT_FLOAT_EQ(r->Stats()->CurrentHealth, c.after) << c.health;
    if (c.expected) {
      EXPECT_TRUE(r->IsAlive());
      // Recovery brings back life but not activity; Activate is a separate step.
      EXPECT_FALSE(r->IsActive());
      EXPECT_EQ(r->RecoveryState(), CharacterRecoveryState::Normal);
    }
  }
}

TEST_F(CharacterRuntimeTest, TemporaryModifiersAgeOnlyThroughTheTickAndKeepTheHealthRatio) {
  auto r = Kit::Runtime(kit.Template());
  r->Stats()->CurrentHealth = 50;
  auto buff = std::make_shared<StatModifier>(100, StatModType::Flat, StatModDuration::Temporary,
                                             StatModSourceType::Buff, "buff", 2.0f);
  // The helper takes the share of health before the callback and applies it to the maximum found
  // afterwards. Adding the modifier outside it would leave health at 50.
  r->ApplyPassiveResourceRatioSync([&] { r->Stats()->MaxHealth.AddModifier(buff); });
  EXPECT_EQ(r->Stats()->CurrentHealth, 100);  // 50 of 100 becomes 100 of 200
  // After 1.5 of its 2 seconds the buff still holds. The next tick of 1.0 passes its end, so the
  // maximum drops to 100 and health follows from 100 to 50.
  r->UpdateTemporaryModifiers(1.5f);
  EXPECT_EQ(r->Stats()->MaxHealth.GetValue(), 200);
  r->UpdateTemporaryModifiers(1.0f);
  EXPECT_EQ(r->Stats()->MaxHealth.GetValue(), 100);
  EXPECT_EQ(r->Stats()->CurrentHealth, 50);
}

// The tick of a unit without temporary modifiers must leave what the full ratio sync around the
// stats' own update leaves, bit for bit, whatever state the health and mana were left in.
TEST_F(CharacterRuntimeTest, TickWithoutTemporaryModifiersEqualsTheFullSync) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float maxHealth;  // added to the template's 100 as a permanent flat modifier
    float health;
    float mana;
    bool timedState;
  };
  // Adding -100 or -150 to the template's 100 brings the maximum to 0 or -50, where a share of the
  // maximum cannot be worked out in the usual way. The infinite and NaN rows cover the same
  // trouble from the other end.
  const Case cases[] = {
      {"within range", 0, 40, 10, false},      {"over the maxima", 0, 250, 900, true},
      {"below zero", 0, -5, -1, false},        {"zero health", 0, 0, 0, true},
      {"NaN health", 0, nan, 3, false},        {"no maximum left", -100, 30, 5, false},
      {"negative maximum", -150, 30, 5, true}, {"infinite maximum", inf, 30, 5, false},
      {"NaN maximum", nan, 30, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two equal runtimes: the first takes the character's own tick, the second the full sync that
    // serves as the reference.
    std::shared_ptr<CharacterRuntime> runs[2];
    for (auto& r : runs) {
      r = Kit::Runtime(kit.Template());
      r->Stats()->MaxHealth.AddModifier(
          std::make_shared<StatModifier>(c.maxHealth, StatModType::Flat, StatModDuration::Permanent,
                                         StatModSourceType::Buff, "m"));
      r->Stats()->CurrentHealth = c.health;
      r->Stats()->CurrentMana = c.mana;
      // In rows with positive health this state disagrees with the health, so the comparison also
      // covers how the tick settles the recovery state.
      r->SetRecoveryState(CharacterRecoveryState::SeriouslyInjured);
      if (c.timedState) r->AddTimedState("stunned", 1.0f);
    }
    runs[0]->UpdateTemporaryModifiers(0.25f);
    runs[1]->ApplyPassiveResourceRatioSync(
        [&] { runs[1]->Stats()->UpdateTemporaryModifiers(0.25f); });
    // Comparing floats directly would fail for NaN against NaN and would accept -0 as equal to 0.
    // Comparing the bits avoids both.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    EXPECT_EQ(bits(runs[0]->Stats()->CurrentHealth), bits(runs[1]->Stats()->CurrentHealth));
    EXPECT_EQ(bits(runs[0]->Stats()->CurrentMana), bits(runs[1]->Stats()->CurrentMana));
    EXPECT_EQ(runs[0]->RecoveryState(), runs[1]->RecoveryState());
    if (c.timedState) {
      // Timed states age in this tick although no temporary modifier is present: 1.0 less 0.25
      // leaves 0.75.
      EXPECT_FLOAT_EQ(runs[0]->GetTimedStateRemaining("stunned"), 0.75f);
    }
  }
}

// A tick that finds what the last one left changes nothing; whatever was changed between two
// ticks must still come out as the full sync leaves it.
TEST_F(CharacterRuntimeTest, SecondTickHandlesWhatChangedSinceTheFirst) {
  struct Case {
    const char* name;
    std::function<void(CharacterRuntime&)> change;
  };
  const Case cases[] = {
      {"nothing", [](CharacterRuntime&) {}},
      {"health above the maximum", [](CharacterRuntime& r) { r.Stats()->CurrentHealth = 500; }},
      {"mana below zero", [](CharacterRuntime& r) { r.Stats()->CurrentMana = -3; }},
      {"health at zero", [](CharacterRuntime& r) { r.Stats()->CurrentHealth = 0; }},
      {"recovery state set",
       [](CharacterRuntime& r) { r.SetRecoveryState(CharacterRecoveryState::SeriouslyInjured); }},
      {"maximum health lowered by a modifier",
       [](CharacterRuntime& r) {
         // Added outside the ratio sync, so the maximum falls to 30 while health is still 40, and
         // the next tick has to settle the two.
         r.Stats()->MaxHealth.AddModifier(std::make_shared<StatModifier>(
             -70, StatModType::Flat, StatModDuration::Permanent, StatModSourceType::Buff, "m"));
       }},
      {"maximum mana base lowered", [](CharacterRuntime& r) { r.Stats()->MaxMana.BaseValue = 2; }},
      {"timed state added", [](CharacterRuntime& r) { r.AddTimedState("stunned", 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<CharacterRuntime> runs[2];
    for (auto& r : runs) {
      r = Kit::Runtime(kit.Template());
      r->Stats()->CurrentHealth = 40;
      r->Stats()->CurrentMana = 10;
    }
    const auto fullSync = [&] {
      runs[1]->ApplyPassiveResourceRatioSync(
          [&] { runs[1]->Stats()->UpdateTemporaryModifiers(0.25f); });
    };
    // The first pass settles both runtimes. The same change is then made to both, so a difference
    // after the second pass can only come from how the tick treats that change.
    runs[0]->UpdateTemporaryModifiers(0.25f);
    fullSync();
    c.change(*runs[0]);
    c.change(*runs[1]);
    runs[0]->UpdateTemporaryModifiers(0.25f);
    fullSync();
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    EXPECT_EQ(bits(runs[0]->Stats()->CurrentHealth), bits(runs[1]->Stats()->CurrentHealth));
    EXPECT_EQ(bits(runs[0]->Stats()->CurrentMana), bits(runs[1]->Stats()->CurrentMana));
    EXPECT_EQ(runs[0]->RecoveryState(), runs[1]->RecoveryState());
  }
}

// A worn weapon takes the place of the default weapon instead of adding to it. The template's
// Attack of 10 becomes 15 with the fists, 30 with the rifle and 18 with the pistol. The members
// also keep the default weapon and items at hand for the tests to compare.
class EquipmentTest : public CharacterRuntimeTest {
 protected:
  void SetUp() override {
    tmpl = kit.Template("gunner");
    defaultWeapon = kit.Equipment("fists", ItemSubType::Weapon, {Bonus(StatType::Attack, 5)});
    tmpl->DefaultWeapon.Set(defaultWeapon);
    rifle = kit.Item(kit.Equipment("rifle", ItemSubType::Weapon, {Bonus(StatType::Attack, 20)}));
    pistol = kit.Item(kit.Equipment("pistol", ItemSubType::Weapon, {Bonus(StatType::Attack, 8)}));
    vest = kit.Item(kit.Equipment("vest", ItemSubType::Vest, {Bonus(StatType::MaxHealth, 50)}));
  }
  // Counts modifiers by source, so a doubled or leftover one is found directly. The default
  // weapon's source is its item id behind the prefix TemplateDefaultWeapon:, while a worn item
  // uses its id alone.
  int AttackModifiersFrom(const CharacterRuntime& r, const std::string& source) {
    int n = 0;
    for (const auto& m : r.Stats()->Attack.StatModifiers()) n += m->SourceID == source;
    return n;
  }
  std::shared_ptr<CharacterStatTemplateSO> tmpl;
  std::shared_ptr<EquipmentData> defaultWeapon;
  std::shared_ptr<EquipItemRuntime> rifle, pistol, vest;
};

TEST_F(EquipmentTest, WeaponReplacesTheDefaultWeaponAndUnequipRestoresIt) {
  auto r = Kit::Runtime(tmpl);
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 15);
  EXPECT_EQ(AttackModifiersFrom(*r, "TemplateDefaultWeapon:fists"), 1);

  // A vest is not a weapon, so the default weapon has to stay in force.
  r->AddEquipment(vest);
  EXPECT_EQ(AttackModifiersFrom(*r, "TemplateDefaultWeapon:fists"), 1);

  r->AddEquipment(rifle);
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 30);
  EXPECT_EQ(AttackModifiersFrom(*r, "TemplateDefaultWeapon:fists"), 0);

  r->AddEquipment(pistol);  // same sub-type replaces
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 18);
  ASSERT_EQ(r->Equipments().size(), 2u);
  EXPECT_EQ(r->Equipments()[1], pistol);

  r->Stats()->CurrentHealth = 20;
  r->RemoveEquipmentWithSameType(rifle);  // any weapon takes the worn weapon off
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 15);
  EXPECT_EQ(AttackModifiersFrom(*r, "TemplateDefaultWeapon:fists"), 1);
  EXPECT_EQ(r->Stats()->CurrentHealth, 20);  // no refill
  ASSERT_EQ(r->Equipments().size(), 1u);
  EXPECT_EQ(r->Equipments()[0], vest);
}

TEST_F(EquipmentTest, MaximumHealthChangeKeepsTheRatio) {
  auto r = Kit::Runtime(tmpl);
  // 60 of 100 is the same share as 90 of 150, and taking the vest off turns it back into 60.
  r->Stats()->CurrentHealth = 60;
  r->AddEquipment(vest);
  EXPECT_EQ(r->Stats()->MaxHealth.GetValue(), 150);
  EXPECT_EQ(r->Stats()->CurrentHealth, 90);
  r->RemoveEquipmentWithSameType(vest);
  EXPECT_FLOAT_EQ(r->Stats()->CurrentHealth, 60);
}

TEST_F(EquipmentTest, DefaultWeaponIsNeverDoubledByResetOrRestore) {
  // The save restore order: build, add the saved equipment, then restore the level.
  auto r = Kit::Runtime(tmpl);
  r->AddEquipment(rifle);
  r->AddEquipment(vest);
  // The vest raises the maximum from 100 to 150, so the saved 140 fits. Restored before the vest
  // was added, it would be cut to 100.
  r->RestorePersistentState(6, 10, 0, 140, 20, true, CharacterRecoveryState::Normal);
  EXPECT_EQ(AttackModifiersFrom(*r, "TemplateDefaultWeapon:fists"), 0);
  EXPECT_EQ(AttackModifiersFrom(*r, "rifle"), 1);
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 30);
  EXPECT_EQ(r->Stats()->CurrentHealth, 140);  // within the equipped maximum

  auto bare = Kit::Runtime(tmpl);
  // A reset that applied the default weapon without clearing the earlier one would pile up a
  // modifier on each round.
  for (int i = 0; i < 3; ++i) bare->ResetToLevel(3);
  EXPECT_EQ(AttackModifiersFrom(*bare, "TemplateDefaultWeapon:fists"), 1);
}

TEST_F(EquipmentTest, NonWeaponDefaultAndNonEquipmentAreIgnored) {
  auto t = kit.Template("odd");
  // The helmet sits in the weapon slot of the template, but its sub-type is not a weapon, so its
  // bonus of 5 is left out and Attack stays at 10.
  t->DefaultWeapon.Set(kit.Equipment("hat", ItemSubType::Helmet, {Bonus(StatType::Attack, 5)}));
  auto r = Kit::Runtime(t);
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 10);
  r->AddEquipment(nullptr);
  // An item without equipment data is passed over in the same way as a null item.
  r->AddEquipment(std::make_shared<EquipItemRuntime>(nullptr, 1));
  r->RemoveEquipmentWithSameType(nullptr);
  EXPECT_TRUE(r->Equipments().empty());
}

TEST_F(CharacterRuntimeTest, RestorePersistentStateTable) {
  auto t = kit.Template();
  struct Case {
    const char* name;
    int level, exp, need;
    float health, mana;
    bool alive;
    CharacterRecoveryState saved;
    int expLevel, expNeed, expExp;
    float expHealth, expMana;
    bool expAlive;
    CharacterRecoveryState expState;
  };
  using S = CharacterRecoveryState;
  // Life and recovery state follow from the flag and the health together: zero health means dead
  // even if the flag says alive, and the dead flag forces a saved 50 down to 0. A saved injury on
  // a living record is dropped. The saved need of 999 gives way to the curve's 440 at level 3. The
  // lowest integers must be clamped before arithmetic, since subtracting 1 from them would
  // overflow.
  const Case cases[] = {
      {"normal", 3, 12, 999, 70, 30, true, S::Normal, 3, 440, 12, 70, 30, true, S::Normal},
      {"zero health alive", 2, 0, 0, 0, 10, true, S::Normal, 2, 420, 0, 0, 10, false,
       S::SeriouslyInjured},
      {"dead flag forces zero", 2, 0, 0, 50, 10, false, S::Normal, 2, 420, 0, 0, 10, false,
       S::SeriouslyInjured},
      {"saved injury on a living record", 2, 0, 0, 50, 10, true, S::SeriouslyInjured, 2, 420, 0, 50,
       10, true, S::Normal},
      {"out of range values", 100, -5, -5, 1e9f, -4, true, S::Normal, 30, 2147483647, 0, 100, 0,
       true, S::Normal},
      {"level below one", -9, 3, 7, 10, 10, true, S::Normal, 1, 400, 3, 10, 10, true, S::Normal},
      {"lowest integers", INT32_MIN, INT32_MIN, INT32_MIN, 10, 10, true, S::Normal, 1, 400, 0, 10,
       10, true, S::Normal},
  };
  for (const auto& c : cases) {
    auto r = Kit::Runtime(t);
    // Activated first, so the inactive state checked below must come from the restore.
    r->Activate();
    r->RestorePersistentState(c.level, c.exp, c.need, c.health, c.mana, c.alive, c.saved);
    EXPECT_EQ(r->Level(), c.expLevel) << c.name;
    EXPECT_EQ(r->ExperienceToNextLevel(), c.expNeed) << c.name;
    EXPECT_EQ(r->CurrentExperience(), c.expExp) << c.name;
    EXPECT_FLOAT_EQ(r->Stats()->CurrentHealth, c.expHealth) << c.name;
    EXPECT_FLOAT_EQ(r->Stats()->CurrentMana, c.expMana) << c.name;
    EXPECT_EQ(r->IsAlive(), c.expAlive) << c.name;
    EXPECT_FALSE(r->IsActive()) << c.name;
    EXPECT_EQ(r->RecoveryState(), c.expState) << c.name;
  }

  auto noCurve = kit.Template("nc", false);
  auto n = Kit::Runtime(noCurve);
  n->RestorePersistentState(4, 0, 250, 10, 10, true, S::Normal);
  EXPECT_EQ(n->ExperienceToNextLevel(), 250);  // without a curve the saved need holds
}

}  // namespace
}  // namespace game
