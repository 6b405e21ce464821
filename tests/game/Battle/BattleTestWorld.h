/*
 * Sets up the worlds that battle tests run in. One fixture has the game's root build pools, roster
 * and battle service, and can step frames until a fight ends; the other puts loose units on a grid
 * for direct calls. Both make their units from small templates and open a random scope in SetUp,
 * which TearDown closes only after the engine reset. A fake cast pipeline can be attached to a
 * unit and answers from plain fields that the test sets.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleGrid.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleSkillCaster.h"
#include "game/Battle/BattleUnitController.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/GameRoot.h"
#include "tests/support/EngineFixture.h"

namespace battle_test {

// A unit whose death dissolve the test switches on and off.
class TestUnit : public game::CharacterBase {
 public:
  using game::CharacterBase::CharacterBase;
  // Kill sets this before it deals the damage, so code that reacts to the death already sees the
  // chosen state.
  bool dissolving = false;
  bool IsDeathVisualPlaying() const override { return dissolving; }
};

// Designated initialisers must follow the order of these fields, so moving one can stop callers
// that set several from compiling.
struct TemplateSpec {
  std::string id = "unit";
  float health = 100.0f;
  float attack = 10.0f;
  float interval = 1.0f;
  int32_t attackRange = 1;
  int32_t moveRange = 2;
  float dodge = 0.0f;
  float crit = 0.0f;
  float resist = 0.0f;
  float mana = 50.0f;
  int32_t rewardExp = 10;
  game::BattleTargetPolicy policy = game::BattleTargetPolicy::FrontlineFirst;
  float castChance = 1.0f;
  float speed = 5.0f;
};

inline std::shared_ptr<game::CharacterStatTemplateSO> MakeTemplate(const TemplateSpec& desc) {
  auto t = std::make_shared<game::CharacterStatTemplateSO>();
  t->id = desc.id;
  t->CharacterID = desc.id;
  t->CharacterName = desc.id;
  t->BaseMaxHealth = desc.health;
  t->BaseMaxMana = desc.mana;
  t->BaseAttack = desc.attack;
  t->BaseAttackInterval = desc.interval;
  t->BaseAttackRange = desc.attackRange;
  t->BaseMoveRange = desc.moveRange;
  t->BaseDodgeRate = desc.dodge;
  t->BaseCriticalRate = desc.crit;
  t->BasePhysicalResist = desc.resist;
  t->EnemyRewardExp = desc.rewardExp;
  t->BaseTargetPolicy = desc.policy;
  t->BaseSkillCastChance = desc.castChance;
  t->BaseSpeed = desc.speed;
  return t;
}

// A level of 1 or less leaves the runtime as constructed; only higher levels go through
// ResetToLevel.
inline std::shared_ptr<game::CharacterRuntime> MakeRuntime(
    const std::shared_ptr<game::CharacterStatTemplateSO>& t, int32_t level = 1) {
  auto r = std::make_shared<game::CharacterRuntime>(t, t->CharacterID, 1, 0, 100,
                                                    std::vector<game::TeamSkill>{}, 1);
  if (level > 1) r->ResetToLevel(level);
  return r;
}

// A headless world built by the game's root with unit pools, a roster and a battle service laid
// out in two columns; no data, no views, no grid origin.
class BattleWorld : public EngineFixture {
 protected:
  void SetUp() override {
    // Opened before the world is built, so that draws made while building fall inside the scope
    // too.
    random_ = std::make_unique<eng::RandomScope>(1234);
    // Must be set before Build runs, because the factory reads this member whenever it creates a
    // unit. The pooled units therefore share one template object, and a change to it reaches them
    // all.
    unitTemplate_ = MakeTemplate({.id = "pooled_unit"});
    game::GameRootOptions options{.ui = false,
                                  .audio = false,
                                  .resources = false,
                                  .enemies = false,
                                  .inventory = false,
                                  .base = false,
                                  .battleGridOrigin = false,
                                  .battleViews = false};
    options.playerUnit = options.enemyUnit = UnitFactory();
    // The size is read here once, for both sides. A test that needs another pool size has to set
    // it before this SetUp runs; later changes do not touch the pools already built.
    options.playerUnitCount = options.enemyUnitCount = poolSize;
    const game::GameRoot root = game::GameRoot::Build(GetScene(), options);
    pools = root.pools;
    roster = root.roster;
    manager = root.battle;
    manager->settings.playerStartColumn = 0;
    manager->settings.enemyStartColumn = 4;
    manager->settings.verboseLog = false;
    manager->settings.enemyTeamSize = 6;
    // Counting the calls, besides keeping the last outcome, lets a test notice a battle that
    // reports its end twice.
    manager->OnBattleEnded.Add([this](game::BattleOutcome o) {
      outcome = o;
      endedAt = eng::Time::Now();
      ++endedCount;
    });
    manager->OnBattleEscaped.Add([this] { ++escapedCount; });
  }

  void TearDown() override {
    ResetEngine();
    random_.reset();
  }

  game::ObjPools::Template UnitFactory() {
    return [this](eng::Scene& scene, eng::Transform* parent) -> eng::GameObject* {
      auto& obj = scene.CreateObject("Unit", parent);
      obj.AddComponent<TestUnit>(unitTemplate_);
      return &obj;
    };
  }

  // Replaces the roster and the active ids together and in the same order, so every member passed
  // is also in the active party. Members must not be null, as their ids are read here.
  void SetParty(const std::vector<std::shared_ptr<game::CharacterRuntime>>& members) {
    roster->playerCharacterList = members;
    roster->activePartyCharacterIds.clear();
    for (const auto& m : members) roster->activePartyCharacterIds.push_back(m->CharacterId());
  }

  // Steps 60 frames a second until the battle is over or the limit passes.
  bool RunToEnd(float limitSeconds = 200.0f) {
    // The limit counts from the current engine time, not from the start of the battle. At 60
    // frames a second the default 200 seconds allow about 12000 steps. The result is true at once
    // if no battle is running, and false on a timeout.
    const float until = eng::Time::Now() + limitSeconds;
    while (manager->IsBattleRunning() && eng::Time::Now() < until) Step();
    return !manager->IsBattleRunning();
  }

  // Gives null when the character is not a TestUnit.
  static TestUnit* UnitOf(const std::shared_ptr<game::BattleUnitRuntime>& u) {
    return dynamic_cast<TestUnit*>(u->Character());
  }

  int poolSize = 6;
  std::shared_ptr<game::CharacterStatTemplateSO> unitTemplate_;
  game::ObjPools* pools = nullptr;
  game::PlayerManager* roster = nullptr;
  game::BattleManager* manager = nullptr;
  game::BattleOutcome outcome = game::BattleOutcome::None;
  // Stays at -1 until a battle has ended, which no real engine time should be confused with.
  float endedAt = -1.0f;
  int endedCount = 0;
  int escapedCount = 0;

 private:
  std::unique_ptr<eng::RandomScope> random_;
};

// Loose units on a bare grid, for path and target tests that need no battle service.
class GridWorld : public EngineFixture {
 protected:
  void SetUp() override { random_ = std::make_unique<eng::RandomScope>(99); }
  void TearDown() override {
    // Lets go of the battle units first, since they were created around components that belong to
    // scene objects.
    units.clear();
    ResetEngine();
    random_.reset();
  }

  std::shared_ptr<game::BattleUnitRuntime> AddUnit(game::BattleSide side, game::GridCell cell,
                                                   TemplateSpec desc = {}) {
    // The list size makes ids differ: unit0, then unit1. Clearing units restarts the count, so
    // later ids repeat while the older runtimes stay in their own list.
    desc.id += std::to_string(units.size());
    auto t = MakeTemplate(desc);
    auto& obj = GetScene().CreateObject("U" + std::to_string(units.size()));
    auto& unit = obj.AddComponent<TestUnit>(t);
    runtimes.push_back(MakeRuntime(t));
    // Bound first, so that Create receives a unit that already has its runtime and stats.
    unit.BindRuntime(runtimes.back());
    auto runtime = game::BattleUnitRuntime::Create(&unit, side, cell, false, "");
    units.push_back(runtime);
    return runtime;
  }

  static void Kill(const std::shared_ptr<game::BattleUnitRuntime>& u, bool dissolving) {
    auto* unit = dynamic_cast<TestUnit*>(u->Character());
    unit->dissolving = dissolving;
    // Far above the default 100 health, and sent through the normal damage call so that death
    // happens the way it does in play.
    unit->TakeDamage(game::DamageInfo::Plain(1e9f));
  }

  game::BattleSettings settings;
  game::BattleUnitList units;
  std::vector<std::shared_ptr<game::CharacterRuntime>> runtimes;

 private:
  std::unique_ptr<eng::RandomScope> random_;
};

// A scripted cast pipeline: the test sets what each query answers and counts the casts.
class FakeSkillCaster : public game::BattleSkillCaster {
 public:
  bool hasSkill = true;
  float preview = 0.0f;
  float configuredCost = 0.0f;
  bool resolverAnswers = false;
  // This is an owning reference. If the target is also the unit that holds this caster, the two
  // keep each other alive until the test resets the field.
  std::shared_ptr<game::BattleUnitRuntime> resolverTarget;
  int32_t resolverRange = 0;
  int resolverAsks = 0;
  bool acceptCast = true;
  float cooldown = 3.0f;
  float duration = 0.0f;
  int casts = 0;

  bool HasPrimarySkill(const game::CharacterBase&) const override { return hasSkill; }
  float GetPrimarySkillManaCostPreview(const game::CharacterBase&) const override {
    return preview;
  }
  float GetConfiguredPrimarySkillManaCost(const game::CharacterBase&) const override {
    return configuredCost;
  }
  // A refusal leaves both outputs untouched but still counts as an ask. Answering true with a null
  // target is allowed too, and makes the unit fall back to ordinary targeting.
  bool AskTargetResolvers(game::BattleUnitRuntime&, std::shared_ptr<game::BattleUnitRuntime>& t,
                          int32_t& range) override {
    ++resolverAsks;
    if (!resolverAnswers) return false;
    t = resolverTarget;
    range = resolverRange;
    return true;
  }
  // A refused cast is not counted. An accepted one only raises the counter: no mana is spent and
  // no cooldown starts here.
  bool UsePrimarySkill(game::CharacterBase&,
                       const std::shared_ptr<game::BattleUnitRuntime>&) override {
    if (!acceptCast) return false;
    ++casts;
    return true;
  }
  float GetPrimarySkillCooldown(const game::CharacterBase&) const override { return cooldown; }
  float GetPrimarySkillExecutionDuration(const game::CharacterBase&) const override {
    return duration;
  }
};

}  // namespace battle_test
