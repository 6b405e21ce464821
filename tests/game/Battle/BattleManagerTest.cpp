/*
 * Takes a BattleManager through its whole life: preparing units from pools, starting, judging the
 * outcome, sharing experience, escaping, summoning, debug battles and stopping. Most tests hand it
 * a party and an enemy list, prepare or start, then step time until the fixture has recorded an
 * end or an escape. Afterwards they read the manager's queries, the log and the pool counts; a
 * queued count of 2 * poolSize shows that the units are back. Order matters throughout: a summon
 * needs a prepared battle, and random rolls are scripted just before the call that draws them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/Battle/BattleHudBinderBase.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using battle_test::BattleWorld;
using battle_test::MakeRuntime;
using battle_test::MakeTemplate;
using battle_test::TemplateSpec;
using game::BattleEscapeAttemptStatus;
using game::BattleOutcome;
using game::BattleSide;

class BattleManagerTest : public BattleWorld {
 protected:
  // Ids are the prefix plus an index from 0, so a count of 2 with "p" gives p0 and p1, the names
  // that the log and reward checks look for. The spec is taken by value, so changing its id here
  // does not touch the caller's. A count of 0 gives an empty team.
  std::vector<std::shared_ptr<game::CharacterRuntime>> Team(const std::string& prefix, int count,
                                                            TemplateSpec desc, int level = 1) {
    std::vector<std::shared_ptr<game::CharacterRuntime>> team;
    for (int i = 0; i < count; ++i) {
      desc.id = prefix + std::to_string(i);
      team.push_back(MakeRuntime(MakeTemplate(desc), level));
    }
    return team;
  }
  // Nobody can hurt anybody: the battle runs until the time limit.
  void Stalemate(int party = 2, int enemies = 2) {
    SetParty(Team("p", party, {.attack = 0}));
    manager->SetEnemyCharacterList(Team("e", enemies, {.attack = 0}));
  }
  // Counts the units lying idle in both pools. Tests compare it with 2 * poolSize to find any unit
  // that was not handed back.
  int QueuedUnits() const {
    return pools->QueuedCount("PlayerCharacter") + pools->QueuedCount("EnemyCharacter");
  }
};

TEST_F(BattleManagerTest, PartyEntryFilterKeepsRowsWithoutGaps) {
  manager->settings.verboseLog = true;
  auto party = Team("p", 4, {});
  party[1]->SetRecoveryState(game::CharacterRecoveryState::SeriouslyInjured);
  // Zero health keeps a member out just as the injury above does, so two of the four are refused
  // for different reasons.
  party[2]->Stats()->CurrentHealth = 0.0f;
  SetParty(party);
  manager->SetEnemyCharacterList({nullptr, MakeRuntime(MakeTemplate({.id = "e"}))});
  ASSERT_TRUE(manager->PrepareBattle());
  const auto& units = manager->PlayerUnits();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0]->Character()->Runtime(), party[0]);
  EXPECT_EQ(units[0]->GridPosition(), (game::GridCell{0, 0}));
  EXPECT_EQ(units[1]->Character()->Runtime(), party[3]);
  // p3 is fourth in the list but second to be let in, so it stands on row 1. Rows count accepted
  // members, not list positions.
  EXPECT_EQ(units[1]->GridPosition(), (game::GridCell{0, 1}));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "跳过重伤队友，不生成战斗单位 -> p1"));
  ASSERT_EQ(manager->EnemyUnits().size(), 1u);  // the null entry was dropped
  EXPECT_EQ(manager->EnemyUnits()[0]->GridPosition(), (game::GridCell{4, 0}));
  // Preparing again changes nothing.
  const auto first = manager->AllUnits();
  EXPECT_TRUE(manager->PrepareBattle());
  // The earlier list was copied, so this compares the units themselves and their order. A second
  // preparation that rebuilt the same number of units would fail here.
  EXPECT_EQ(manager->AllUnits(), first);
}

TEST_F(BattleManagerTest, EnemyListAndTestEnemies) {
  SetParty(Team("p", 1, {}));
  struct Row {
    int listLength;
    int teamSize;
    bool autoTest;
    int spawnCount;
    bool prepared;
    size_t enemies;
  };
  const std::vector<Row> rows = {
      {6, 4, true, 3, true, 4},    // only the first teamSize entries
      {0, 4, true, 0, true, 1},    // spawn count below 1 gives one
      {0, 4, true, 10, true, 4},   // capped at the team size
      {0, 4, false, 3, false, 0},  // no enemies, no test enemies: refused
  };
  for (const auto& r : rows) {
    // Gives each row its own trace number: 603, 0, 10 and 3.
    SCOPED_TRACE(r.listLength * 100 + r.spawnCount);
    // Drops what the previous row prepared. Without it PrepareBattle would keep the old units and
    // the new settings would not be tried.
    manager->StopBattle();
    manager->settings.enemyTeamSize = r.teamSize;
    manager->settings.autoGenerateTestEnemiesWhenEmpty = r.autoTest;
    manager->settings.testEnemySpawnCount = r.spawnCount;
    manager->SetEnemyCharacterList(Team("e", r.listLength, {}));
    log_.Clear();
    EXPECT_EQ(manager->PrepareBattle(), r.prepared);
    EXPECT_EQ(manager->IsBattlePrepared(), r.prepared);
    if (r.prepared) {
      EXPECT_EQ(manager->EnemyUnits().size(), r.enemies);
    } else {
      EXPECT_TRUE(
          log_.Contains(eng::LogLevel::Warning, "BattleManager: 无法开战，至少一方队伍为空。"));
      EXPECT_TRUE(manager->SpawnedUnits().empty());
      // A refused preparation must leave nothing behind, so whatever it took for the party side is
      // back in the pool as well.
      EXPECT_EQ(QueuedUnits(), 2 * poolSize);
    }
  }
}

TEST_F(BattleManagerTest, PooledObjectWithoutAUnitLeavesItsRowEmpty) {
  // The second party copy in the pool lacks the unit component.
  auto& host = GetScene().CreateObject("BrokenPools");
  // Counts the objects this factory has built, so that just the second of the three party copies
  // goes without the component.
  int made = 0;
  game::ObjPools::Template factory = [this, &made](eng::Scene& scene, eng::Transform* parent) {
    auto& obj = scene.CreateObject("Unit", parent);
    if (++made != 2) obj.AddComponent<battle_test::TestUnit>(unitTemplate_);
    return &obj;
  };
  // The fixture's pools are removed before the replacement is added, so there is one ObjPools when
  // the manager asks for units.
  GetScene().DestroyImmediate(pools->GetGameObject());
  pools = &host.AddComponent<game::ObjPools>(std::vector<game::ObjPools::Pool>{
      {"PlayerCharacter", factory, 3}, {"EnemyCharacter", UnitFactory(), 2}});
  auto party = Team("p", 3, {});
  SetParty(party);
  manager->SetEnemyCharacterList(Team("e", 1, {}));
  ASSERT_TRUE(manager->PrepareBattle());
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Warning,
                    "BattleManager: 池对象缺少 CharacterBase，Tag=PlayerCharacter, Name=Unit"));
  const auto& units = manager->PlayerUnits();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0]->GridPosition(), (game::GridCell{0, 0}));
  // Unlike a member refused at entry, a unit that fails at spawning leaves a gap: p2 keeps row 2
  // and row 1 stays empty.
  EXPECT_EQ(units[1]->GridPosition(), (game::GridCell{0, 2}));
  EXPECT_EQ(units[1]->Character()->Runtime(), party[2]);
}

TEST_F(BattleManagerTest, WithoutPoolsNoUnitIsMade) {
  GetScene().DestroyImmediate(pools->GetGameObject());
  SetParty(Team("p", 1, {}));
  manager->SetEnemyCharacterList(Team("e", 1, {}));
  // The units come from the pools, so without them the battle cannot be prepared, even though both
  // lists have a valid member.
  EXPECT_FALSE(manager->PrepareBattle());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "BattleManager: ObjPools.Instance 不存在，无法生成战斗单位。"));
}

TEST_F(BattleManagerTest, ShorterApproachFormsMoveLikeTheFullOne) {
  auto& origin = GetScene().CreateObject("GridOrigin");
  // Moved away from zero so that a real position can be told from the zero vector that a refused
  // move writes.
  origin.GetTransform().SetPosition({10, 20, 0});
  manager->battleGridOrigin = eng::Ref<eng::Transform>(&origin.GetTransform());
  SetParty(Team("p", 1, {.moveRange = 2}));
  manager->SetEnemyCharacterList(Team("e", 1, {}));
  ASSERT_TRUE(manager->PrepareBattle());
  game::BattleUnitRuntime* mover = manager->PlayerUnits()[0].get();
  const game::BattleUnitRuntime* target = manager->EnemyUnits()[0].get();

  // The start values here and below are ones the call would not produce, so the checks prove that
  // the outputs were written.
  int32_t steps = -1;
  eng::Vector3 where{9, 9, 9};
  ASSERT_TRUE(manager->TryMoveUnitTowardsRange(mover, target, 1, steps, where));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(mover->GridPosition(), (game::GridCell{2, 0}));
  EXPECT_EQ(where, manager->GetWorldPositionForGridPosition({2, 0}));
  EXPECT_NE(where, eng::Vector3{});

  // From column 2 only one step is needed: column 3 is already within range 1 of the target on
  // column 4, so the move ends short of the moveRange of 2.
  ASSERT_TRUE(manager->TryMoveUnitTowardsRange(mover, target, 1, steps));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(mover->GridPosition(), (game::GridCell{3, 0}));

  // Refused moves reset the outputs.
  EXPECT_FALSE(manager->TryMoveUnitTowardsRange(mover, nullptr, 1, steps, where));
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(where, eng::Vector3{});
  steps = 7;
  EXPECT_FALSE(manager->TryMoveUnitTowardsRange(nullptr, target, 1, steps));
  EXPECT_EQ(steps, 0);
}

TEST_F(BattleManagerTest, InstanceIsClearedWhenTheServiceGoes) {
  auto& second = GetScene().CreateObject("Second").AddComponent<game::BattleManager>();
  (void)second;
  Step();
  EXPECT_EQ(game::BattleManager::Instance(), manager);
  GetScene().DestroyImmediate(manager->GetGameObject());
  // The second service still exists, yet it does not take over: the first one held the instance,
  // and its removal leaves none.
  EXPECT_EQ(game::BattleManager::Instance(), nullptr);
  // The object is destroyed, so the fixture's pointer must not be used again.
  manager = nullptr;
}

// A battle that nothing could ever end is not left running.
TEST_F(BattleManagerTest, InactiveServiceDoesNotStartAnEndlessBattle) {
  SetParty(Team("p", 1, {}));
  manager->SetEnemyCharacterList(Team("e", 1, {}));
  ASSERT_TRUE(manager->PrepareBattle());
  // Switched off between the two calls, so the preparation succeeds and the failure falls in the
  // start. The start must then undo the preparation and give the units back.
  manager->GetGameObject().SetActive(false);
  manager->StartPreparedBattle();
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_FALSE(manager->IsBattlePrepared());
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "结果检查无法启动"));
}

TEST_F(BattleManagerTest, EnablingStartsABattleOnlyWhenAskedTo) {
  Stalemate(1, 1);
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  EXPECT_FALSE(manager->IsBattlePrepared());
  // The same off-and-on cycle follows, so the flag alone makes the difference. With it, enabling
  // both prepares and starts the battle with no call to StartBattle.
  manager->settings.autoStartOnEnable = true;
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  EXPECT_TRUE(manager->IsBattleRunning());
}

TEST_F(BattleManagerTest, DisplayNames) {
  auto named = MakeRuntime(MakeTemplate({.id = "scout"}));
  EXPECT_EQ(game::BattleManager::DisplayName(named.get()), "scout");
  // The name is a plain space and an ideographic space. Both count as blank, so the template
  // supplies the name; a check for ASCII blanks alone would let an invisible name through.
  auto blankName = std::make_shared<game::CharacterRuntime>(
      MakeTemplate({.id = "medic"}), " \u3000", 1, 0, 100, std::vector<game::TeamSkill>{}, 1);
  EXPECT_EQ(game::BattleManager::DisplayName(blankName.get()), "medic");
  EXPECT_EQ(game::BattleManager::DisplayName(nullptr), "角色");
}

TEST_F(BattleManagerTest, EmptyPartyRefusesToStart) {
  manager->SetEnemyCharacterList(Team("e", 2, {}));
  manager->StartBattle();
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_FALSE(manager->IsBattlePrepared());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "至少一方队伍为空"));
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
}

TEST_F(BattleManagerTest, OutcomeTable) {
  SetParty(Team("p", 1, {}));
  manager->SetEnemyCharacterList(Team("e", 1, {}));
  ASSERT_TRUE(manager->PrepareBattle());
  auto player = UnitOf(manager->PlayerUnits()[0]);
  auto enemy = UnitOf(manager->EnemyUnits()[0]);
  struct Row {
    bool partyAlive, enemiesAlive, partyDissolving, enemyDissolving;
    float elapsed;
    BattleOutcome expected;
  };
  // Time runs out at exactly 180, not after it. A fallen side loses only once its dissolve has
  // ended. When both sides are down, a dissolve on either one still holds the result back, and
  // after that the enemy wins.
  const std::vector<Row> rows = {
      {true, true, false, false, 179.9f, BattleOutcome::None},
      {true, true, false, false, 180.0f, BattleOutcome::EnemyWin},
      {true, false, false, true, 1.0f, BattleOutcome::None},
      {true, false, false, false, 1.0f, BattleOutcome::PlayerWin},
      {false, true, true, false, 1.0f, BattleOutcome::None},
      {false, true, false, false, 1.0f, BattleOutcome::EnemyWin},
      {false, false, true, false, 1.0f, BattleOutcome::None},
      {false, false, false, true, 1.0f, BattleOutcome::None},
      {false, false, false, false, 1.0f, BattleOutcome::EnemyWin},
  };
  // Dead or alive again, as a restored save sets it.
  const auto setAlive = [](game::CharacterBase& unit, bool alive) {
    game::CharacterRuntime& runtime = *unit.Runtime();
    // The level, experience and mana are passed back as they were read, so a row changes only
    // life, health and recovery state.
    runtime.RestorePersistentState(
        runtime.Level(), runtime.CurrentExperience(), runtime.ExperienceToNextLevel(),
        alive ? runtime.Stats()->MaxHealth.GetValue() : 0.0f, runtime.Stats()->CurrentMana, alive,
        game::CharacterRecoveryState::Normal);
  };
  for (const auto& r : rows) {
    setAlive(*player, r.partyAlive);
    setAlive(*enemy, r.enemiesAlive);
    player->dissolving = r.partyDissolving;
    enemy->dissolving = r.enemyDissolving;
    EXPECT_EQ(manager->EvaluateOutcome(r.elapsed), r.expected)
        << r.partyAlive << r.enemiesAlive << r.partyDissolving << r.enemyDissolving << r.elapsed;
  }
  setAlive(*player, true);
  setAlive(*enemy, true);
  player->dissolving = enemy->dissolving = false;
}

TEST_F(BattleManagerTest, WinSharesExperienceByLevelWeights) {
  auto party = Team("p", 2, {.attack = 500, .interval = 0.5f});
  party.push_back(MakeRuntime(MakeTemplate({.id = "veteran", .attack = 500, .interval = 0.5f}), 4));
  SetParty(party);
  // Party levels 1, 1 and 4 average 2 and the enemies are level 3, which is the worked example of
  // the weight tests. Two rewards of 50 make the 100 points to share.
  manager->SetEnemyCharacterList(Team("e", 2, {.attack = 0, .rewardExp = 50}, 3));

  struct Seen {
    bool running, prepared;
    size_t rewards;
    int queued;
    float chance;
  } seen{};
  // The values are read inside the handler, since the order is what counts: when the event fires,
  // the battle is already closed, the rewards are listed and the units are in the pools. A handler
  // may therefore show the rewards or start another battle.
  manager->OnBattleEnded.Add([&](BattleOutcome) {
    seen = {manager->IsBattleRunning(), manager->IsBattlePrepared(),
            manager->LastBattleExpRewards().size(), QueuedUnits(), manager->CurrentEscapeChance()};
  });
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());
  ASSERT_TRUE(RunToEnd(20.0f));
  EXPECT_EQ(outcome, BattleOutcome::PlayerWin);
  EXPECT_EQ(endedCount, 1);
  EXPECT_FALSE(seen.running);
  EXPECT_FALSE(seen.prepared);
  EXPECT_EQ(seen.rewards, 3u);
  EXPECT_EQ(seen.queued, 2 * poolSize);

  // 100 points at weights 1.188, 1.188, 0.84: 37, 37, 26, listed in the order points went out.
  const auto& rewards = manager->LastBattleExpRewards();
  ASSERT_EQ(rewards.size(), 3u);
  EXPECT_EQ(rewards[0].characterName, "p0");
  EXPECT_EQ(rewards[0].grantedExp, 37);
  EXPECT_EQ(rewards[1].characterName, "p1");
  EXPECT_EQ(rewards[1].grantedExp, 37);
  EXPECT_EQ(rewards[2].characterName, "veteran");
  EXPECT_EQ(rewards[2].grantedExp, 26);
  EXPECT_EQ(rewards[2].levelBefore, 4);
  EXPECT_EQ(party[0]->CurrentExperience(), 37);
  // Queries still see the finished battle's units until the next preparation.
  EXPECT_EQ(manager->GetOpposingUnits(BattleSide::Player).size(), 2u);
}

TEST_F(BattleManagerTest, CollectionBonusRaisesTheTotal) {
  SetParty(Team("p", 1, {.attack = 500}));
  manager->SetEnemyCharacterList(Team("e", 1, {.attack = 0, .rewardExp = 10}));
  // The bonus is a fraction passed out through the reference, and true says that there is one.
  // With 0.25 a reward of 10 becomes 12.5 before rounding.
  manager->services.tryGetBattleExpPercent = [](float& bonus) {
    bonus = 0.25f;
    return true;
  };
  manager->StartBattle();
  ASSERT_TRUE(RunToEnd(20.0f));
  ASSERT_EQ(manager->LastBattleExpRewards().size(), 1u);
  EXPECT_EQ(manager->LastBattleExpRewards()[0].grantedExp, 12);  // 12.5 to even
}

TEST_F(BattleManagerTest, FallenMembersWeighButReceiveNothing) {
  auto party = Team("p", 2, {.attack = 500, .interval = 3.0f});
  SetParty(party);
  manager->SetEnemyCharacterList(Team("e", 1, {.attack = 0, .rewardExp = 7}));
  manager->StartBattle();
  // Struck down before the first step, so this member is out for the whole fight but still counts
  // in the weights.
  UnitOf(manager->PlayerUnits()[1])->TakeDamage(game::DamageInfo::Plain(1e6f));
  ASSERT_TRUE(RunToEnd(20.0f));
  EXPECT_EQ(outcome, BattleOutcome::PlayerWin);
  // Weights 1 and 0.75 split 7 as 4 and 3; only the living member is granted and listed.
  ASSERT_EQ(manager->LastBattleExpRewards().size(), 1u);
  EXPECT_EQ(manager->LastBattleExpRewards()[0].characterName, "p0");
  // The 3 points that fall to the dead member are not passed on: the survivor gets 4, not 7.
  EXPECT_EQ(manager->LastBattleExpRewards()[0].grantedExp, 4);
  EXPECT_EQ(party[1]->CurrentExperience(), 0);
}

TEST_F(BattleManagerTest, UnboundTestEnemiesAndSwitchedOffGrantsGiveNothing) {
  SetParty(Team("p", 1, {.health = 1000, .attack = 500}));
  manager->StartBattle();  // empty enemy list: test enemies
  ASSERT_TRUE(RunToEnd(30.0f));
  EXPECT_EQ(outcome, BattleOutcome::PlayerWin);
  EXPECT_TRUE(manager->LastBattleExpRewards().empty());

  // This time the enemy does carry a reward of 50, so the empty list can only come from the
  // switch.
  manager->settings.grantExpOnPlayerWin = false;
  manager->SetEnemyCharacterList(Team("e", 1, {.attack = 0, .rewardExp = 50}));
  manager->StartBattle();
  ASSERT_TRUE(RunToEnd(30.0f));
  EXPECT_EQ(outcome, BattleOutcome::PlayerWin);
  EXPECT_TRUE(manager->LastBattleExpRewards().empty());
}

TEST_F(BattleManagerTest, UndecidedAfter180SecondsIsAnEnemyWin) {
  Stalemate();
  manager->StartBattle();
  const float start = eng::Time::Now();
  // The wait is longer than the 180-second limit, so the manager has to end the battle itself
  // before the test gives up.
  ASSERT_TRUE(RunToEnd(200.0f));
  EXPECT_EQ(outcome, BattleOutcome::EnemyWin);
  // The tolerance is 0.025 seconds, a frame and a half at 60 frames a second. That allows for the
  // frame that crosses the limit, but not for a check that runs only now and then.
  EXPECT_NEAR(endedAt - start, 180.0f, 1.5f / 60.0f);
  EXPECT_TRUE(manager->LastBattleExpRewards().empty());
}

TEST_F(BattleManagerTest, SeededBattlesRepeatFrameForFrame) {
  const auto fight = [this] {
    SetParty(
        Team("p", 3, {.health = 120, .attack = 14, .interval = 0.9f, .dodge = 0.1f, .crit = 0.2f}));
    manager->SetEnemyCharacterList(
        Team("e", 4, {.health = 80, .attack = 11, .interval = 1.1f, .dodge = 0.1f, .crit = 0.1f}));
    // Set after both teams are built and directly before the start, so both fights draw from the
    // same point of the sequence. Dodge and crit chances above zero give the rolls something to
    // change.
    eng::Random::SetSeed(2024);
    manager->StartBattle();
    const int startFrame = eng::Time::FrameCount();
    EXPECT_TRUE(RunToEnd(200.0f));
    std::vector<float> health;
    for (const auto& u : manager->AllUnits())
      health.push_back(u->Character()->Runtime()->Stats()->CurrentHealth);
    // The frame count and the final health values are compared exactly, so a change in the order
    // of updates or random draws is likely to show up here.
    return std::make_pair(eng::Time::FrameCount() - startFrame, health);
  };
  const auto first = fight();
  const BattleOutcome firstOutcome = outcome;
  const auto second = fight();
  EXPECT_EQ(outcome, firstOutcome);
  EXPECT_EQ(first, second);
  EXPECT_NE(firstOutcome, BattleOutcome::None);
}

TEST_F(BattleManagerTest, StoppingMidActionLeavesNothingRunning) {
  SetParty(Team("p", 2, {.attack = 5, .interval = 1.0f, .moveRange = 1}));
  manager->SetEnemyCharacterList(Team("e", 2, {.attack = 5, .interval = 1.0f}));
  manager->StartBattle();
  StepFor(1.1f);  // units walking and winding up
  std::vector<std::shared_ptr<game::CharacterRuntime>> runtimes;
  std::vector<float> health;
  // Runtimes are kept by shared pointer and health by value, because the units return to the pools
  // on the stop and can no longer be relied on to lead to them.
  for (const auto& u : manager->AllUnits()) {
    runtimes.push_back(u->Character()->Runtime());
    health.push_back(runtimes.back()->Stats()->CurrentHealth);
  }
  manager->StopBattle();
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_FALSE(manager->IsBattlePrepared());
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
  for (const auto& controller : manager->UnitControllers()) {
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->IsRunning());
  }
  // Three seconds cover several attack intervals of 1.0, so a blow still pending from before the
  // stop would show as lost health.
  StepFor(3.0f);
  for (size_t i = 0; i < runtimes.size(); ++i)
    EXPECT_FLOAT_EQ(runtimes[i]->Stats()->CurrentHealth, health[i]);
  // A stop is neither an end nor an escape, so neither event is sent.
  EXPECT_EQ(endedCount + escapedCount, 0);
  manager->StopBattle();  // idle: nothing
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
}

TEST_F(BattleManagerTest, EscapeChanceGrowsAndFailuresCoolDown) {
  Stalemate();
  EXPECT_EQ(manager->TryEscapeBattle().Status, BattleEscapeAttemptStatus::BattleNotRunning);
  int stateChanges = 0;
  manager->OnEscapeStateChanged.Add([&] { ++stateChanges; });
  manager->StartBattle();
  EXPECT_EQ(stateChanges, 1);  // the reset of the preparation
  EXPECT_FLOAT_EQ(manager->CurrentEscapeChance(), 0.5f);
  EXPECT_TRUE(manager->CanAttemptEscape());

  // The base chance of 0.5 grows by 0.2 with each failure, and the third failure is held at the
  // cap of 0.9. The result of a failed try reports the chance of the next one.
  const float expected[] = {0.7f, 0.9f, 0.9f};
  for (float next : expected) {
    // A roll of 1.0 lies above even the 0.9 cap, so the try is bound to fail.
    eng::Random::Script({1.0});
    const auto failed = manager->TryEscapeBattle();
    EXPECT_EQ(failed.Status, BattleEscapeAttemptStatus::Failed);
    EXPECT_FLOAT_EQ(failed.EscapeChance, next);
    EXPECT_FLOAT_EQ(failed.CooldownRemaining, 2.0f);
    EXPECT_FALSE(manager->CanAttemptEscape());
    StepFor(1.0f);
    const auto cooling = manager->TryEscapeBattle();
    EXPECT_EQ(cooling.Status, BattleEscapeAttemptStatus::Cooldown);
    EXPECT_NEAR(cooling.CooldownRemaining, 1.0f, 0.02f);
    // Together with the second above this makes 2.05 seconds, just past the cooldown of 2.
    StepFor(1.05f);
    EXPECT_TRUE(manager->CanAttemptEscape());
  }
  // One notice for the preparation and one for each failure. Tries refused during the cooldown
  // send none, and neither does the cooldown running out, so a listener has to ask for the
  // remaining time itself.
  EXPECT_EQ(stateChanges, 1 + 3);
  // A roll exactly at the chance succeeds.
  eng::Random::Script({0.9});
  const auto escaped = manager->TryEscapeBattle();
  EXPECT_EQ(escaped.Status, BattleEscapeAttemptStatus::Success);
  EXPECT_EQ(escapedCount, 1);
  EXPECT_EQ(endedCount, 0);
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_TRUE(manager->LastBattleExpRewards().empty());
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
  EXPECT_FLOAT_EQ(manager->EscapeCooldownRemaining(), 0.0f);
  EXPECT_EQ(stateChanges, 1 + 3 + 1);

  // A new battle starts from the base chance again.
  Stalemate();
  manager->StartBattle();
  EXPECT_FLOAT_EQ(manager->CurrentEscapeChance(), 0.5f);
}

TEST_F(BattleManagerTest, PreBattleEscape) {
  auto party = Team("p", 2, {});
  auto enemies = Team("e", 2, {});
  // Equal teams leave the base of 0.5 unchanged. A last argument of 1 adds 0.2, as one failure in
  // battle does, and a negative one counts as 0.
  EXPECT_FLOAT_EQ(manager->GetPreBattleEscapeChance(party, enemies, -3), 0.5f);
  EXPECT_FLOAT_EQ(manager->GetPreBattleEscapeChance(party, enemies, 1), 0.7f);
  for (auto& p : party) p->SetRecoveryState(game::CharacterRecoveryState::SeriouslyInjured);
  // With all members injured the party's combat power is 0, which brings the full opening penalty:
  // 0.5 - 0.2 = 0.3.
  EXPECT_FLOAT_EQ(manager->GetPreBattleEscapeChance(party, enemies, 0), 0.3f);
  eng::Random::Script({0.3});
  const auto ok = manager->TryEscapePreBattle(party, enemies, 0);
  EXPECT_EQ(ok.Status, BattleEscapeAttemptStatus::Success);
  eng::Random::Script({0.31});
  EXPECT_EQ(manager->TryEscapePreBattle(party, enemies, 0).Status,
            BattleEscapeAttemptStatus::Failed);
  // No battle was running, so the successful try above is told by its return value alone and sends
  // no escape event.
  EXPECT_EQ(escapedCount, 0);
}

TEST_F(BattleManagerTest, SummonsJoinTheirSideAndStartWithIt) {
  Stalemate(1, 1);
  std::shared_ptr<game::BattleUnitRuntime> added;
  auto drone = MakeRuntime(MakeTemplate({.id = "drone", .attack = 0}));
  // Refused because nothing is prepared yet; the output stays null.
  EXPECT_FALSE(manager->TryAddSummonUnit(drone, BattleSide::Player, "SummonOwner:1", added));
  EXPECT_FALSE(added);

  ASSERT_TRUE(manager->PrepareBattle());
  ASSERT_TRUE(manager->TryAddSummonUnit(drone, BattleSide::Player, "SummonOwner:1", added));
  EXPECT_EQ(added->GridPosition(), (game::GridCell{0, 1}));
  auto* controller = added->Character()->GetGameObject().GetComponent<game::BattleUnitController>();
  ASSERT_TRUE(controller);
  // A summon added to a prepared battle waits and starts with the others. One added while the
  // battle runs, as further down, must start at once, since no later start would reach it.
  EXPECT_FALSE(controller->IsRunning());
  manager->StartPreparedBattle();
  EXPECT_TRUE(controller->IsRunning());

  auto second = MakeRuntime(MakeTemplate({.id = "drone2", .attack = 0}));
  ASSERT_TRUE(manager->TryAddSummonUnit(second, BattleSide::Player, "SummonOwner:1", added));
  EXPECT_TRUE(
      added->Character()->GetGameObject().GetComponent<game::BattleUnitController>()->IsRunning());
  EXPECT_EQ(manager->CountLivingSummons(BattleSide::Player, "SummonOwner:1"), 2);
  // Owner ids are compared with case, and a blank id matches nobody.
  EXPECT_EQ(manager->CountLivingSummons(BattleSide::Player, "summonowner:1"), 0);
  EXPECT_EQ(manager->CountLivingSummons(BattleSide::Player, "  "), 0);
  EXPECT_EQ(manager->GetAlliedUnits(BattleSide::Player).size(), 3u);
  manager->StopBattle();
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
}

TEST_F(BattleManagerTest, EndHandlerMayStartTheNextBattle) {
  SetParty(Team("p", 1, {.attack = 500}));
  manager->SetEnemyCharacterList(Team("e", 1, {.attack = 0}));
  bool restarted = false;
  manager->OnBattleEnded.Add([&](BattleOutcome) {
    // This handler hears the end of the second battle too. Without the guard each end would start
    // another battle.
    if (restarted) return;
    restarted = true;
    manager->SetEnemyCharacterList(Team("f", 1, {.attack = 0}));
    manager->StartBattle();
  });
  manager->StartBattle();
  // The second battle runs its own result check to its own end.
  ASSERT_TRUE(RunToEnd(40.0f));
  EXPECT_TRUE(restarted);
  EXPECT_EQ(endedCount, 2);
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
}

// A bar binder that records what the battle service hands it and builds the template under the
// unit, as the real binder does.
class RecordingHud : public game::BattleHudBinderBase {
 public:
  void InitializeForUnit(game::CharacterBase& unit, const game::CharacterHudTemplate& hudTemplate,
                         eng::Vector3 worldOffset, eng::Camera* camera) override {
    ++inits;
    // The template is built once even if the binder is initialised again, while the counter above
    // still records each call.
    if (hudTemplate && !view) view = hudTemplate(GetScene(), &unit.GetTransform());
    offset = worldOffset;
    // The parameter hides the field of the same name, so this-> is needed to store it.
    this->camera = camera;
  }
  int inits = 0;
  eng::GameObject* view = nullptr;
  eng::Vector3 offset;
  eng::Camera* camera = nullptr;
};

TEST_F(BattleManagerTest, UnitBarsGetTheHudTemplateTheirOffsetAndTheMainCamera) {
  auto& camera = GetScene().CreateObject("Main Camera").AddComponent<eng::Camera>();
  manager->settings.characterHudOffset = {0, 2.5f, 0};
  int made = 0;
  manager->characterHudTemplate = [&made](eng::Scene& scene, eng::Transform* parent) {
    ++made;
    return &scene.CreateObject("Bars", parent);
  };
  // The binder reaches the unit only through this callback, so the manager must run it before it
  // looks for a binder to initialise; in the other order inits would stay 0.
  manager->services.installUnitViews = [](eng::GameObject& object, game::CharacterBase&) {
    object.GetOrAddComponent<RecordingHud>();
  };
  Stalemate(1, 1);
  ASSERT_TRUE(manager->PrepareBattle());
  for (const auto& unit : manager->AllUnits()) {
    auto* hud = unit->Character()->GetGameObject().GetComponent<RecordingHud>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->inits, 1);
    ASSERT_TRUE(hud->view);
    EXPECT_EQ(hud->view->GetTransform().Parent(), &unit->Character()->GetTransform());
    EXPECT_EQ(hud->offset, (eng::Vector3{0, 2.5f, 0}));
    EXPECT_EQ(hud->camera, &camera);
  }
  EXPECT_EQ(made, 2);
}

TEST_F(BattleManagerTest, DebugBattleTakesEveryGivenRuntimeAndStartsAtOnce) {
  // A won battle leaves reward records; a prepared encounter waits.
  SetParty(Team("p", 1, {.attack = 500}));
  manager->SetEnemyCharacterList(Team("e", 1, {.attack = 0}));
  manager->StartBattle();
  ASSERT_TRUE(RunToEnd(40.0f));
  ASSERT_FALSE(manager->LastBattleExpRewards().empty());
  Stalemate(2, 2);
  ASSERT_TRUE(manager->PrepareBattle());

  auto players = Team("d", 2, {.attack = 0});
  players[1]->SetRecoveryState(game::CharacterRecoveryState::SeriouslyInjured);  // no entry test
  auto enemies = Team("x", 1, {.attack = 0});
  int escapeResets = 0;
  manager->OnEscapeStateChanged.Add([&] { ++escapeResets; });
  // Null entries are skipped without using up a row, so the second player stands on row 1. The
  // call also replaces the waiting encounter and clears the old reward records.
  ASSERT_TRUE(manager->StartDebugBattle({players[0], nullptr, players[1]}, {nullptr, enemies[0]}));
  EXPECT_TRUE(manager->IsBattlePrepared());
  EXPECT_TRUE(manager->IsBattleRunning());
  EXPECT_TRUE(manager->LastBattleExpRewards().empty());
  // One debug start sends two notices, and so does the refused start at the end of this test, so
  // listeners must cope with a repeat.
  EXPECT_EQ(escapeResets, 2);
  const auto& party = manager->PlayerUnits();
  ASSERT_EQ(party.size(), 2u);
  EXPECT_EQ(party[0]->Character()->Runtime(), players[0]);
  EXPECT_EQ(party[1]->Character()->Runtime(), players[1]);
  EXPECT_EQ(party[1]->GridPosition(), (game::GridCell{0, 1}));
  ASSERT_EQ(manager->EnemyUnits().size(), 1u);
  EXPECT_EQ(manager->EnemyUnits()[0]->GridPosition(), (game::GridCell{4, 0}));
  EXPECT_EQ(manager->AllUnits().size(), 3u);  // the encounter's units are gone
  EXPECT_EQ(manager->SpawnedUnits().size(), 3u);

  // While it runs another call changes nothing.
  EXPECT_TRUE(manager->StartDebugBattle({}, {}));
  EXPECT_EQ(manager->AllUnits().size(), 3u);

  std::shared_ptr<game::BattleUnitRuntime> added;
  auto extra = MakeRuntime(MakeTemplate({.id = "extra", .attack = 0}));
  ASSERT_TRUE(manager->TryAddDebugUnit(extra, BattleSide::Enemy, added));
  // Debug units join as summons under a fixed owner id, so the summon count can find them.
  EXPECT_TRUE(added->IsSummon());
  EXPECT_EQ(added->SummonOwnerId(), "BattleDebug");
  EXPECT_EQ(manager->CountLivingSummons(BattleSide::Enemy, "BattleDebug"), 1);
  manager->StopBattle();
  // The variable still holds the unit added before the stop, so the null check below proves that a
  // refused call clears it.
  EXPECT_FALSE(manager->TryAddDebugUnit(extra, BattleSide::Enemy, added));
  EXPECT_FALSE(added);

  // One side empty: nothing stays spawned or prepared.
  escapeResets = 0;
  // An enemy list with nothing but a null in it counts as empty.
  EXPECT_FALSE(manager->StartDebugBattle({players[0]}, {nullptr}));
  EXPECT_FALSE(manager->IsBattlePrepared());
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_TRUE(manager->SpawnedUnits().empty());
  EXPECT_EQ(QueuedUnits(), 2 * poolSize);
  EXPECT_EQ(escapeResets, 2);
}

}  // namespace
