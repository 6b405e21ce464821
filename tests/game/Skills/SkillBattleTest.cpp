/*
 * Fights two whole battles through the battle manager and checks what has to hold while they run
 * and after they stop. Each test builds characters and skills with the fixture's helpers, hands
 * the manager a caster, sets both sides, starts the battle and then advances time in steps. One
 * watch trait is shared by all members built through the helper, so its counter gathers friendly
 * hits from the entire battle. The caster and both sides must be in place before the battle
 * starts, because afterwards the tests only step and observe.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Characters/SkillDefinitionSO.h"
#include "game/Skills/AcidBombVolleySkillModuleSO.h"
#include "game/Skills/ConditionalMedicSkillModuleSO.h"
#include "game/Skills/ExplosiveChargeSkillModuleSO.h"
#include "game/Skills/HeavyFortifySkillModuleSO.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/Skills/SkillProjectileFlight.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/Skills/SummonDroneSkillModuleSO.h"
#include "game/Traits/PrimarySkillSummonCountTraitSO.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace game {
namespace {

using battle_test::MakeRuntime;
using battle_test::MakeTemplate;

// Notes hits whose source stands on the holder's own side.
class FriendlyFireWatch : public CharacterTraitDefinitionSO {
 public:
  // Mutable because the damage hook is const. All holders share one instance, so this is a total
  // and not a count per character.
  mutable int friendlyHits = 0;
  mutable int heals = 0;
  void OnAfterTakeDamage(CharacterRuntime& runtime, const DamageInfo& info,
                         const DamageResult&) const override {
    const auto& source = info.SourceRuntime;
    // Damage without a source, and damage a character does to itself, is not friendly fire.
    if (!source || source.get() == &runtime) return;
    const CharacterBase* mine = runtime.OwnerCharacter();
    const CharacterBase* theirs = source->OwnerCharacter();
    // The side belongs to the battle unit, not the character. If either one has no active unit,
    // the sides cannot be compared and the hit is not counted.
    const auto a = mine ? mine->ActiveBattleRuntime() : nullptr;
    const auto b = theirs ? theirs->ActiveBattleRuntime() : nullptr;
    if (a && b && a->Side() == b->Side()) ++friendlyHits;
  }
};

// A whole battle fought with the real cast pipeline and headless projectile flights.
class SkillBattleTest : public battle_test::BattleWorld {
 protected:
  // Wind-up and recovery are the same for each skill built here, so tests vary only the modules
  // and the cooldown.
  std::shared_ptr<SkillDefinitionSO> Skill(const std::string& id,
                                           std::vector<std::shared_ptr<SkillModuleSO>> modules,
                                           float cooldown) {
    auto skill = Keep(std::make_shared<SkillDefinitionSO>());
    skill->id = skill->skillId = id;
    skill->cooldown = cooldown;
    skill->windupTime = 0.3f;
    skill->recoverTime = 0.2f;
    for (auto& m : modules) skill->modules.emplace_back(Keep(m));
    return skill;
  }
  // The id argument replaces whatever id the spec carries. The skill and the watch are put on the
  // template before the runtime is made from it.
  std::shared_ptr<CharacterRuntime> Member(const std::string& id,
                                           const std::shared_ptr<SkillDefinitionSO>& skill,
                                           battle_test::TemplateSpec desc) {
    desc.id = id;
    auto t = Keep(MakeTemplate(desc));
    t->PrimarySkillConfig.definition.Set(skill);
    t->CharacterTraits.emplace_back(watch);
    return MakeRuntime(t);
  }
  // Returns the pointer it was given, so a call can wrap an asset inside a larger expression while
  // the fixture holds a reference until the test ends.
  template <class T>
  std::shared_ptr<T> Keep(std::shared_ptr<T> asset) {
    kept.push_back(asset);
    return asset;
  }

  std::vector<std::shared_ptr<eng::Asset>> kept;
  std::shared_ptr<FriendlyFireWatch> watch = std::make_shared<FriendlyFireWatch>();
};

TEST_F(SkillBattleTest, EverySkillKindFightsABattleToItsEnd) {
  manager->skillCaster = std::make_shared<PrimarySkillBattleCaster>();
  auto style = Keep(std::make_shared<SkillProjectileStyleSO>());
  // Modules need no Keep here, because Skill keeps each one it is given.
  auto charge = std::make_shared<ExplosiveChargeSkillModuleSO>();
  charge->projectileStyle.Set(style);
  auto medic = std::make_shared<ConditionalMedicSkillModuleSO>();
  medic->healProjectileStyle.Set(style);
  medic->damageProjectileStyle.Set(style);
  auto drone = std::make_shared<SummonDroneSkillModuleSO>();
  // The drone template is built directly and not through Member, so drones do not carry the watch.
  drone->summonTemplate.Set(Keep(MakeTemplate({.id = "drone", .health = 40, .attackRange = 3})));
  auto volley = std::make_shared<AcidBombVolleySkillModuleSO>();
  volley->projectileStyle.Set(style);

  SetParty(
      {Member("bomber", Skill("s_charge", {charge}, 2.0f), {.health = 200, .attackRange = 3}),
       Member("medic", Skill("s_medic", {medic}, 1.5f), {.health = 200, .attackRange = 3}),
       Member("engineer", Skill("s_drone", {drone}, 2.0f), {.health = 200, .attackRange = 2}),
       Member("tank", Skill("s_fortify", {std::make_shared<HeavyFortifySkillModuleSO>()}, 3.0f),
              {.health = 400})});
  std::vector<std::shared_ptr<CharacterRuntime>> enemies;
  // The grunts share one volley module, but each pass makes a separate skill definition and
  // template.
  for (int i = 0; i < 3; ++i)
    enemies.push_back(Member("grunt" + std::to_string(i), Skill("s_volley", {volley}, 2.5f),
                             {.health = 150, .attack = 8, .attackRange = 2}));
  manager->SetEnemyCharacterList(enemies);
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());

  bool sawFortify = false;
  int maxSummons = 0;
  // A stalemate must not hang the test: after 240 units of game time the loop ends, and the check
  // that the battle has stopped then fails.
  const float until = eng::Time::Now() + 240.0f;
  while (manager->IsBattleRunning() && eng::Time::Now() < until) {
    Step();
    int summons = 0;
    for (const auto& unit : manager->AllUnits()) {
      if (!unit || !unit->IsAlive()) continue;
      if (unit->IsSummon()) {
        ++summons;
        EXPECT_TRUE(manager->Grid().IsCellWithinBounds(unit->GridPosition()));
      }
      // Fortify is a timed state that can be gone by the end, so it is sampled after each step and
      // remembered once seen.
      if (const CharacterBase* c = unit->Character())
        sawFortify = sawFortify || c->Runtime()->HasTimedState("HeavyFortify.Active");
      // Compares each living unit with all the other living ones. A shared cell is reported twice,
      // once from either unit.
      for (const auto& other : manager->AllUnits()) {
        if (!other || other == unit || !other->IsAlive()) continue;
        EXPECT_FALSE(other->GridPosition() == unit->GridPosition())
            << "two units share a cell at " << unit->GridPosition().x << ","
            << unit->GridPosition().y;
      }
    }
    // The peak is kept because summons may die before the battle ends.
    maxSummons = std::max(maxSummons, summons);
  }
  EXPECT_FALSE(manager->IsBattleRunning());
  EXPECT_NE(outcome, BattleOutcome::None);
  EXPECT_TRUE(sawFortify);
  EXPECT_GE(maxSummons, 1);
  EXPECT_EQ(watch->friendlyHits, 0);

  // Nothing is left flying once the battle is over.
  StepFor(2.0f);
  EXPECT_EQ(GetScene().FindFirst<SkillProjectileFlight>(true), nullptr);
}

TEST_F(SkillBattleTest, ManySummonsEachGetACellOfTheirOwn) {
  manager->skillCaster = std::make_shared<PrimarySkillBattleCaster>();
  auto drone = std::make_shared<SummonDroneSkillModuleSO>();
  drone->summonTemplate.Set(Keep(MakeTemplate({.id = "drone", .health = 40, .attack = 0})));
  auto swarm = Keep(std::make_shared<PrimarySkillSummonCountTraitSO>());
  swarm->traitId = "swarm";
  swarm->summonCount = 12;
  // This first runtime serves only to get at the template. The swarm trait is added to that
  // template and a second runtime is made from it, so the engineer who fights is built with the
  // trait already present.
  auto engineer =
      Member("engineer", Skill("s_drone", {drone}, 0.5f), {.health = 5000, .attack = 0});
  auto t = std::const_pointer_cast<CharacterStatTemplateSO>(engineer->Template());
  t->CharacterTraits.emplace_back(swarm);
  engineer = MakeRuntime(t);
  SetParty({engineer});
  // With no skill modules, no attack and no movement, the enemy is there just to keep the battle
  // going.
  manager->SetEnemyCharacterList(
      {Member("wall", Skill("s_none", {}, 99.0f), {.health = 5000, .attack = 0, .moveRange = 0})});
  manager->StartBattle();
  ASSERT_TRUE(manager->IsBattleRunning());
  // Cooldown 0.5, wind-up 0.3 and recovery 0.2 add up to 1.0, so there is room for a repeat cast.
  // The exact count of 12 below therefore also shows that repeats do not pile up more drones.
  StepFor(3.0f);
  int summons = 0;
  for (const auto& unit : manager->AllUnits()) {
    if (!unit || !unit->IsAlive()) continue;
    if (unit->IsSummon()) ++summons;
    for (const auto& other : manager->AllUnits()) {
      if (!other || other == unit || !other->IsAlive()) continue;
      EXPECT_FALSE(other->GridPosition() == unit->GridPosition())
          << unit->GridPosition().x << "," << unit->GridPosition().y;
    }
  }
  EXPECT_EQ(summons, 12);
  // Stopped by hand, as the test does not wait for either side to win.
  manager->StopBattle();
}

}  // namespace
}  // namespace game
