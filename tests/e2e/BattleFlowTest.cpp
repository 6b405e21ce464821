/*
 * Plays whole battles on a headless engine with the authored game data and checks what they leave
 * behind: outcome, end frame, health, experience and pooled objects. Each run seeds a fresh
 * BattleFlowWorld, calls Build, sets the party and then the enemies, starts the battle and steps
 * it at 60 frames per second. The world looks at the units after every step and collects the
 * fallen, the dissolving and the casts, which the tests read once the battle is over. Recorded
 * figures belong to this seed and this order of calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/BattleFlowWorld.h"

namespace {

using e2e::BattleFlowWorld;
using game::BattleOutcome;

// Shared by all tests here. A new value changes the fights, so the recorded end frames, cast
// counts and health sums would have to be taken again.
constexpr uint64_t kSeed = 20261226;

// Turns each captured error line into a non-fatal failure that carries its text, so one run lists
// them all.
void ExpectNoErrors(const BattleFlowWorld& world) {
  for (const auto& text : world.log.Texts(eng::LogLevel::Error)) ADD_FAILURE() << text;
}

// The authored party p_001..p_004 against a squad the catalog generates, fought to its end.
void FightSeededBattle(BattleFlowWorld& world) {
  // A failed ASSERT leaves only this helper, not the test that called it, so callers have to ask
  // HasFatalFailure before they use the world.
  ASSERT_TRUE(world.Build());
  world.SetParty({5, 5, 5, 5});
  world.SetGeneratedSquad(4, 4);
  world.battle->StartBattle();
  ASSERT_TRUE(world.battle->IsBattleRunning());
  // Ten seconds more than the 180 second battle limit, so a battle that stops on its own does so
  // before the stepping gives up.
  world.RunToEnd(190.0f);
}

// What a finished battle leaves behind, compared exactly between runs.
struct BattleSummary {
  BattleOutcome outcome = BattleOutcome::None;
  // Stays -1 when OnBattleEnded was never raised.
  int endFrame = -1;
  // This and the next four vectors run in parallel: index i is the same fighter in each.
  std::vector<std::string> fighters;
  std::vector<float> health;
  std::vector<float> mana;
  std::vector<int> level;
  std::vector<int> experience;
  // One "name:experience" entry per reward, in the order the battle reports them.
  std::vector<std::string> rewards;
  int playerCasts = 0;
  int enemyCasts = 0;
};

// Copies plain values out of the world, so the summary stays usable after the world is destroyed.
// Fighters lists the party, then the foes, then summons in the order first seen, which makes the
// order itself part of the comparison.
BattleSummary Summarise(const BattleFlowWorld& world) {
  BattleSummary s;
  s.outcome = world.lastOutcome;
  s.endFrame = world.endFrame;
  for (const auto& runtime : world.Fighters()) {
    s.fighters.push_back(runtime->CharacterId());
    s.health.push_back(runtime->Stats()->CurrentHealth);
    s.mana.push_back(runtime->Stats()->CurrentMana);
    s.level.push_back(runtime->Level());
    s.experience.push_back(runtime->CurrentExperience());
  }
  for (const auto& r : world.battle->LastBattleExpRewards())
    s.rewards.push_back(r.characterName + ":" + std::to_string(r.grantedExp));
  s.playerCasts = world.caster->playerCasts;
  s.enemyCasts = world.caster->enemyCasts;
  return s;
}

TEST(BattleFlow, SeededBattlesOfTheAuthoredPartyRunToOneOutcome) {
  struct Scenario {
    const char* name;
    std::vector<int> partyLevels;
    const char* composition;  // empty: a squad of four the catalog picks
    int enemyLevel;
    BattleOutcome expected;
  };
  const Scenario scenarios[] = {
      {"the party beats a generated squad", {5, 5, 5, 5}, "", 4, BattleOutcome::PlayerWin},
      {"a fresh party falls to the warlord's court",
       {1, 1, 1, 1},
       "squad_warlord_court",
       8,
       BattleOutcome::EnemyWin},
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    // A new world per scenario starts the random source from the same seed and keeps pools and
    // counters of one battle out of the next.
    BattleFlowWorld world(kSeed);
    ASSERT_TRUE(world.Build());
    world.SetParty(sc.partyLevels);
    if (*sc.composition)
      world.SetSquadByComposition(sc.composition, sc.enemyLevel);
    else
      world.SetGeneratedSquad(4, sc.enemyLevel);
    // Taken after SetParty, which resets the levels, and before the fight, so a lost battle can be
    // shown to have left experience untouched.
    std::vector<int> expBefore;
    for (const auto& member : world.party) expBefore.push_back(member->CurrentExperience());
    world.battle->StartBattle();
    ASSERT_TRUE(world.battle->IsBattleRunning());
    world.RunToEnd(190.0f);

    ASSERT_FALSE(world.battle->IsBattleRunning()) << "still running after 190 s";
    EXPECT_EQ(world.endedCount, 1);
    EXPECT_EQ(world.lastOutcome, sc.expected) << game::BattleOutcomeName(world.lastOutcome);
    // The time limit, plus the last dissolve the result waits for.
    EXPECT_LE(world.endFrame, 180 * 60 + 30);

    EXPECT_GT(world.caster->playerCasts, 0) << "no primary skill was cast";
    EXPECT_GT(world.caster->enemyCasts, 0) << "no enemy skill was cast";
    EXPECT_GT(world.framesWithProjectile, 0) << "no skill projectile flew through its view";

    // Everyone who fell went through the death dissolve; the losing side fell to the last.
    EXPECT_FALSE(world.fallen.empty());
    // The world notes a runtime as dissolved only if its death view is playing at the end of some
    // step, so a unit removed at once would be in fallen but not in dissolved.
    for (const auto& runtime : world.fallen)
      EXPECT_TRUE(world.dissolved.count(runtime)) << runtime->CharacterId() << " skipped its death";
    // Holds the squad as it was set up; summoned units are not in foes and are not required to be
    // dead.
    const auto& losers = world.lastOutcome == BattleOutcome::PlayerWin ? world.foes : world.party;
    for (const auto& runtime : losers) EXPECT_FALSE(runtime->IsAlive()) << runtime->CharacterId();

    if (world.lastOutcome == BattleOutcome::EnemyWin) {
      EXPECT_TRUE(world.battle->LastBattleExpRewards().empty());
      for (size_t i = 0; i < world.party.size(); ++i)
        EXPECT_EQ(world.party[i]->CurrentExperience(), expBefore[i]);
    } else {
      EXPECT_FALSE(world.battle->LastBattleExpRewards().empty());
    }

    // Ends once: nothing more is raised while the scene keeps running.
    world.StepFor(2.0f);
    EXPECT_EQ(world.endedCount, 1);
    // A pool has everything back when its queue is as long as the number of copies its template
    // ever made. A unit kept by the battle makes the queue shorter, and one returned twice could
    // make it longer.
    EXPECT_EQ(world.QueuedUnits(true), world.UnitCopies(true));
    EXPECT_EQ(world.QueuedUnits(false), world.UnitCopies(false));
    EXPECT_EQ(world.Scene().FindFirst<game::SkillProjectileView>(true), nullptr);
    // Without a copy made, the comparison for this tag below would pass as 0 == 0 and prove
    // nothing.
    EXPECT_GT(world.ViewCopies("DamageText"), 0);
    for (const char* tag : {"DamageText", "BulletTracer", "HitImpact"})
      EXPECT_EQ(world.pools->QueuedCount(tag), world.ViewCopies(tag)) << tag << " not all back";
    ExpectNoErrors(world);
  }
}

TEST(BattleFlow, TheSameSeedReplaysTheBattleToTheFrame) {
  BattleSummary runs[2];
  // Each pass destroys its world before the next one seeds its own, so the second battle must
  // repeat the first from the seed alone.
  for (auto& run : runs) {
    BattleFlowWorld world(kSeed);
    FightSeededBattle(world);
    // An ASSERT that failed inside FightSeededBattle does not stop this test by itself.
    if (HasFatalFailure()) return;
    ASSERT_FALSE(world.battle->IsBattleRunning());
    run = Summarise(world);
  }
  const BattleSummary& a = runs[0];
  const BattleSummary& b = runs[1];
  EXPECT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.endFrame, b.endFrame);
  // Fatal on a mismatch, because the loop below indexes the vectors of both runs by the size of
  // the first.
  ASSERT_EQ(a.fighters, b.fighters);
  for (size_t i = 0; i < a.fighters.size(); ++i) {
    SCOPED_TRACE(a.fighters[i]);
    // Exact equality on floats is intended: the same steps in the same program must give the same
    // bits, and a tolerance would hide a small drift.
    EXPECT_EQ(a.health[i], b.health[i]);
    EXPECT_EQ(a.mana[i], b.mana[i]);
    EXPECT_EQ(a.level[i], b.level[i]);
    EXPECT_EQ(a.experience[i], b.experience[i]);
  }
  EXPECT_FALSE(a.rewards.empty())
      << "the replayed battle should end in a win that grants experience";
  EXPECT_EQ(a.rewards, b.rewards);
  EXPECT_EQ(a.playerCasts, b.playerCasts);
  EXPECT_EQ(a.enemyCasts, b.enemyCasts);
}

// Seeded battles end on the frame and with the health they ended with when these figures were
// taken: any change to targeting, movement or path search that alters a battle shows here.
TEST(BattleFlow, SeededBattlesEndOnTheirRecordedFrame) {
  struct Recorded {
    const char* name;
    int squadSize;
    int enemyLevel;
    BattleOutcome outcome;
    int endFrame;
    int playerCasts;
    int enemyCasts;
    float healthLeft;  // of every fighter, summed
  };
  // At 60 frames per second the first battle lasts 1008 / 60 = 16.8 seconds and the second about
  // 25.7. A deliberate change to combat needs new figures here.
  const Recorded battles[] = {
      {"four against four", 4, 4, BattleOutcome::PlayerWin, 1008, 9, 2, 622.070496f},
      {"four against six", 6, 4, BattleOutcome::EnemyWin, 1543, 8, 7, 819.524658f},
  };
  for (const Recorded& r : battles) {
    SCOPED_TRACE(r.name);
    BattleFlowWorld world(kSeed);
    ASSERT_TRUE(world.Build());
    world.SetParty({5, 5, 5, 5});
    world.SetGeneratedSquad(r.squadSize, r.enemyLevel);
    world.battle->StartBattle();
    world.RunToEnd(190.0f);
    ASSERT_FALSE(world.battle->IsBattleRunning());
    const BattleSummary s = Summarise(world);
    float health = 0;
    // Includes summons, because Summarise walks every fighter seen in the battle.
    for (float h : s.health) health += h;
    EXPECT_EQ(s.outcome, r.outcome) << game::BattleOutcomeName(s.outcome);
    EXPECT_EQ(s.endFrame, r.endFrame);
    EXPECT_EQ(s.playerCasts, r.playerCasts);
    EXPECT_EQ(s.enemyCasts, r.enemyCasts);
    // Allows four representable steps. Between 512 and 1024 one step is about 0.00006, so both
    // sums may be off by roughly 0.00024.
    EXPECT_FLOAT_EQ(health, r.healthLeft);
  }
}

// Leaving a battle early, by the stop of the mode controller or by a successful escape.
TEST(BattleFlow, LeavingMidFlightFreezesEveryUnitAndReturnsThem) {
  const struct {
    const char* name;
    bool escape;
  } ways[] = {{"stop", false}, {"escape", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    BattleFlowWorld world(kSeed);
    ASSERT_TRUE(world.Build());
    world.SetParty({5, 5, 5, 5});
    world.SetGeneratedSquad(4, 4);
    int escaped = 0;
    world.battle->OnBattleEscaped.Add([&escaped] { ++escaped; });
    world.battle->StartBattle();
    ASSERT_TRUE(world.battle->IsBattleRunning());

    // Into the fight, then until a skill projectile is in the air (or a few seconds more).
    world.StepFor(2.0f);
    // Waits at most 20 seconds of game time, so a fight without projectiles cannot hang the test.
    const float start = eng::Time::Now();
    while (!world.Scene().FindFirst<game::SkillProjectileView>() &&
           eng::Time::Now() - start < 20.0f)
      world.Step();
    if (!world.Scene().FindFirst<game::SkillProjectileView>()) world.StepFor(3.0f);
    ASSERT_TRUE(world.battle->IsBattleRunning());

    // Whether a projectile existed at the moment of leaving; only then does the check at the end
    // say something about its cleanup.
    bool midFlight = false;
    if (way.escape) {
      // A failed try blocks the next for a while; the battle goes on meanwhile.
      for (int tries = 0; tries < 20 && world.battle->IsBattleRunning();) {
        // Waiting steps do not use up a try; only real attempts count towards the 20. The loop
        // also ends if the battle finishes while waiting, which the escaped count and endedCount
        // below would expose.
        if (!world.battle->CanAttemptEscape()) {
          world.Step();
          continue;
        }
        ++tries;
        // Read again before each attempt, so the value kept is that of the attempt that got away.
        midFlight = world.Scene().FindFirst<game::SkillProjectileView>() != nullptr;
        world.battle->TryEscapeBattle();
      }
    } else {
      midFlight = world.Scene().FindFirst<game::SkillProjectileView>() != nullptr;
      world.battle->StopBattle();
    }
    ASSERT_FALSE(world.battle->IsBattleRunning());
    EXPECT_FALSE(world.battle->IsBattlePrepared());
    EXPECT_EQ(escaped, way.escape ? 1 : 0);
    // Holds the runtimes themselves, so they can still be read after their units have gone back to
    // the pools.
    const auto fighters = world.Fighters();
    std::vector<float> health;
    std::vector<float> mana;
    for (const auto& runtime : fighters) {
      health.push_back(runtime->Stats()->CurrentHealth);
      mana.push_back(runtime->Stats()->CurrentMana);
    }

    // Three hundred further frames, in which a late hit, a heal or mana gain would show as a
    // changed value.
    world.StepFor(5.0f);
    for (size_t i = 0; i < fighters.size(); ++i) {
      SCOPED_TRACE(fighters[i]->CharacterId());
      EXPECT_EQ(fighters[i]->Stats()->CurrentHealth, health[i]);
      EXPECT_EQ(fighters[i]->Stats()->CurrentMana, mana[i]);
    }
    EXPECT_EQ(world.endedCount, 0) << "a battle left early has no outcome";
    EXPECT_EQ(world.QueuedUnits(true), world.UnitCopies(true));
    EXPECT_EQ(world.QueuedUnits(false), world.UnitCopies(false));
    for (const eng::GameObject* unit : world.UnitObjects())
      EXPECT_FALSE(unit->ActiveInHierarchy()) << unit->Name();
    for (const char* tag : {"DamageText", "BulletTracer", "HitImpact"})
      EXPECT_EQ(world.pools->QueuedCount(tag), world.ViewCopies(tag)) << tag << " not all back";
    if (midFlight) {
      EXPECT_EQ(world.Scene().FindFirst<game::SkillProjectileView>(true), nullptr);
    }
    ExpectNoErrors(world);
  }
}

TEST(BattleFlow, ASecondBattleGetsItsPooledUnitsBackAlive) {
  BattleFlowWorld world(kSeed);
  ASSERT_TRUE(world.Build());
  world.SetParty({5, 5, 5, 5});
  world.SetGeneratedSquad(4, 4);
  world.battle->StartBattle();
  world.RunToEnd(190.0f);
  ASSERT_EQ(world.lastOutcome, BattleOutcome::PlayerWin);
  // A copy, since the world goes on adding to its own set during the second battle.
  const auto burnt = world.dissolvedObjects;
  ASSERT_FALSE(burnt.empty());
  world.StepFor(1.0f);

  world.SetGeneratedSquad(4, 4);
  // These sets gather over the life of the world; without clearing, deaths of the first battle
  // would satisfy the checks on the second.
  world.fallen.clear();
  world.dissolved.clear();
  const int castsBefore = world.caster->playerCasts + world.caster->enemyCasts;
  world.battle->StartBattle();
  ASSERT_TRUE(world.battle->IsBattleRunning());
  int reused = 0;
  // Checked before the first step of the new battle, so the units are seen exactly as StartBattle
  // hands them out.
  for (const auto& unit : world.battle->AllUnits()) {
    const game::CharacterBase* character = unit->Character();
    ASSERT_NE(character, nullptr);
    const eng::GameObject& object = character->GetGameObject();
    SCOPED_TRACE(character->Runtime()->CharacterId());
    // The set holds object addresses, so a match means the very object that dissolved earlier, not
    // a new copy.
    reused += static_cast<int>(burnt.count(&object));
    EXPECT_TRUE(character->isAlive());
    const auto* death = object.GetComponent<game::BattleUnitDeathView>();
    EXPECT_FALSE(death->IsPlaying());
    for (const auto& sprite : death->dissolveRenderers) {
      EXPECT_TRUE(sprite->Enabled());
      // The 0.0f argument is the fallback, so a sprite whose property was never set passes like
      // one set back to zero.
      EXPECT_EQ(sprite->PropertyBlock().GetFloat("_DissolveAmount", 0.0f), 0.0f);
    }
  }
  EXPECT_GT(reused, 0) << "no unit that dissolved came back from its pool";

  world.RunToEnd(190.0f);
  EXPECT_EQ(world.endedCount, 2);
  // Either side may win: the second battle carries on from wherever the first left the random
  // source.
  EXPECT_NE(world.lastOutcome, BattleOutcome::Draw);
  EXPECT_GT(world.caster->playerCasts + world.caster->enemyCasts, castsBefore);
  EXPECT_FALSE(world.fallen.empty());
  for (const auto& runtime : world.fallen)
    EXPECT_TRUE(world.dissolved.count(runtime)) << runtime->CharacterId() << " skipped its death";
  ExpectNoErrors(world);
}

// Kills a party member in the running battle as a hit would.
void Fell(BattleFlowWorld& world, const std::shared_ptr<game::CharacterRuntime>& member) {
  game::DamageInfo lethal = game::DamageInfo::Plain(1.0e6f);
  lethal.Type = game::DamageType::True;
  // One try per frame, thirty at most, which is half a second of battle.
  for (int tries = 0; tries < 30 && member->IsAlive(); ++tries) {
    // Looked up anew on each try, because UnitOf finds the unit only while it stands in the
    // battle.
    game::CharacterBase* unit = world.UnitOf(member);
    ASSERT_NE(unit, nullptr);
    unit->TakeDamage(lethal);  // a dodge leaves it standing: try again next frame
    world.Step();
  }
  ASSERT_FALSE(member->IsAlive());
}

// Experience of a won battle: three level-1 scavengers (40 each) against a much stronger party.
TEST(BattleFlow, AWinSharesTheEnemiesExperienceByLevelWeight) {
  constexpr int kNoShare = -1;
  struct Case {
    const char* name;
    std::vector<int> levels;
    int falls;                  // the member killed early on, or -1
    std::vector<int> expected;  // per member, in party order
  };
  // 120 points. Equal levels split evenly. With 8, 8, 8, 12 (average 9) the level-8 members
  // weigh 1 + 1 x 0.08 = 1.08 and the level-12 one 1 - 3 x 0.08 = 0.76, raised to the floor
  // 0.8: shares 32.08 x 3 and 23.76, and the one point left goes to the larger remainder.
  // A fallen member weighs 0.75: its 24 stay out of the others' 32 each and reach nobody.
  const Case cases[] = {
      {"equal levels", {10, 10, 10, 10}, -1, {30, 30, 30, 30}},
      {"one member above the average", {8, 8, 8, 12}, -1, {32, 32, 32, 24}},
      {"one member fell", {10, 10, 10, 10}, 3, {32, 32, 32, kNoShare}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleFlowWorld world(kSeed);
    ASSERT_TRUE(world.Build());
    world.SetParty(c.levels);
    // The same id three times gives three separate runtimes, since each list entry gets its own.
    world.SetFoesById({"拾荒暴徒", "拾荒暴徒", "拾荒暴徒"}, 1);
    std::vector<int> levelBefore;
    std::vector<int> expBefore;
    for (const auto& member : world.party) {
      levelBefore.push_back(member->Level());
      expBefore.push_back(member->CurrentExperience());
    }
    world.battle->StartBattle();
    ASSERT_TRUE(world.battle->IsBattleRunning());
    if (c.falls >= 0) {
      // Thirty frames of fighting before the kill, so the member falls during the battle and not
      // at its start.
      world.StepFor(0.5f);
      ASSERT_TRUE(world.battle->IsBattleRunning());
      Fell(world, world.party[c.falls]);
    }
    world.RunToEnd(180.0f);
    ASSERT_EQ(world.lastOutcome, BattleOutcome::PlayerWin);

    // Keyed by character name, so two rewards under one name would collapse into one and show up
    // in the total or the size check below.
    std::map<std::string, game::BattleExpRewardInfo> records;
    for (const auto& r : world.battle->LastBattleExpRewards()) records[r.characterName] = r;
    int total = 0;
    for (size_t i = 0; i < world.party.size(); ++i) {
      const auto& member = world.party[i];
      SCOPED_TRACE(member->CharacterId());
      if (c.expected[i] == kNoShare) {
        EXPECT_FALSE(member->IsAlive());
        EXPECT_FALSE(records.count(member->CharacterName()));
        EXPECT_EQ(member->CurrentExperience(), expBefore[i]);
        continue;
      }
      ASSERT_TRUE(member->IsAlive());
      ASSERT_TRUE(records.count(member->CharacterName()));
      const game::BattleExpRewardInfo& r = records[member->CharacterName()];
      EXPECT_EQ(r.grantedExp, c.expected[i]);
      EXPECT_EQ(r.levelBefore, levelBefore[i]);
      EXPECT_EQ(r.levelAfter, member->Level());
      // Fatal, because the experience difference on the next line is compared with the grant on
      // the ground that the level did not change.
      ASSERT_EQ(member->Level(), levelBefore[i]) << "too little to level up";
      EXPECT_EQ(member->CurrentExperience() - expBefore[i], r.grantedExp);
      total += r.grantedExp;
    }
    int expectedTotal = 0;
    // A missing share of -1 counts as 0: the last case expects 32 + 32 + 32 + 0 = 96, not 95.
    for (int share : c.expected) expectedTotal += std::max(share, 0);
    EXPECT_EQ(total, expectedTotal);
    EXPECT_EQ(records.size(),
              static_cast<size_t>(std::count_if(c.expected.begin(), c.expected.end(),
                                                [](int share) { return share != kNoShare; })));
    ExpectNoErrors(world);
  }
}

}  // namespace
