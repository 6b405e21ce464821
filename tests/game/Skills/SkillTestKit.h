/*
 * Builds small battles for skill tests. A test makes templates and skills through the asset store,
 * puts a skill on a template and places units from it on a side. Placed units and later summons
 * land in the same two lists, from which the fake service answers who is allied, opposed or
 * summoned. The battle manager and the units are given that one service, so skill code sees the
 * same battle whichever way it gets there.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"
#include "tests/support/EngineFixture.h"

namespace game::skilltest {

// A battle of two unit lists on a grid; summons become new units on the caster's side.
class FakeBattle : public SkillBattleService {
 public:
  explicit FakeBattle(eng::Scene& sceneRef) : scene(sceneRef) {}

  // Not owned. The scene must outlive this battle, since TryAddSummonUnit creates objects in it.
  eng::Scene& scene;
  // Clearing it ends the battle for callers of IsBattleRunning and makes TryAddSummonUnit refuse.
  bool running = true;
  BattleUnitList players;
  BattleUnitList enemies;
  // Clearing it makes summons fail while the battle still counts as running.
  bool acceptSummons = true;
  // Column of the next summon, in row 0. Each success moves it on, so the first three summons
  // stand at 5, 6 and 7; nothing here checks whether a unit from Unit() already has that cell.
  int summonColumn = 5;
  // Handed to every unit the battle places, as a battle manager hands its service over.
  std::weak_ptr<SkillBattleService> self;

  bool IsBattleRunning() const override { return running; }
  const BattleUnitList& GetOpposingUnits(BattleSide side) const override {
    return side == BattleSide::Player ? enemies : players;
  }
  // Hands out the live list, not a copy. A summon accepted while a caller loops over it is
  // appended to that very list.
  const BattleUnitList& GetAlliedUnits(BattleSide side) const override {
    return side == BattleSide::Player ? players : enemies;
  }
  BattleUnitList& Allies(BattleSide side) { return side == BattleSide::Player ? players : enemies; }
  // Dead summons stay in the list, since nothing here removes units, but they do not count. An
  // owner with two summons, one of them dead, gets 1.
  int32_t CountLivingSummons(BattleSide side, const std::string& ownerId) const override {
    int32_t count = 0;
    for (const auto& unit : GetAlliedUnits(side))
      if (unit->IsAlive() && unit->IsSummon() && unit->SummonOwnerId() == ownerId) ++count;
    return count;
  }
  bool TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side,
                        const std::string& ownerId,
                        std::shared_ptr<BattleUnitRuntime>& added) override {
    // Cleared before the checks, so a refusal cannot leave an older unit in the output. The checks
    // in turn come before anything is created, so a refused summon leaves scene, lists and
    // summonColumn as they were.
    added = nullptr;
    if (!running || !acceptSummons || !runtime) return false;
    eng::GameObject& object = scene.CreateObject("Summon");
    auto& unit = object.AddComponent<CharacterBase>(runtime->Template());
    unit.BindRuntime(runtime);
    added = BattleUnitRuntime::Create(&unit, side, GridCell{summonColumn++, 0}, true, ownerId);
    // Set before the unit joins the list, so whoever finds it there finds it with its service.
    added->SetSkillBattle(self);
    Allies(side).push_back(added);
    return true;
  }
};

// Owns the assets of one test (asset references are weak).
struct Assets {
  std::vector<std::shared_ptr<eng::Asset>> keep;

  // Returns the pointer it was given, so an asset can be made, stored and used in one expression.
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> asset) {
    keep.push_back(asset);
    return asset;
  }

  std::shared_ptr<CharacterStatTemplateSO> Template(const std::string& id, float attack = 10.0f,
                                                    float intelligence = 10.0f,
                                                    float maxHealth = 100.0f) {
    auto t = std::make_shared<CharacterStatTemplateSO>();
    t->id = id;
    t->CharacterID = id;
    t->CharacterName = id;
    t->BaseAttack = attack;
    t->BaseIntelligence = intelligence;
    t->BaseMaxHealth = maxHealth;
    t->BaseMaxMana = 100.0f;
    // Zero dodge and critical rates keep those two chances from changing the damage a test
    // expects.
    t->BaseDodgeRate = 0.0f;
    t->BaseCriticalRate = 0.0f;
    return Add(t);
  }

  // A skill with the given modules: 10 base damage, attack ratio 1, no cost, the timings given.
  std::shared_ptr<SkillDefinitionSO> Skill(std::vector<std::shared_ptr<SkillModuleSO>> modules,
                                           float windup = 0.0f, float recover = 0.0f,
                                           float cooldown = 0.0f) {
    auto skill = std::make_shared<SkillDefinitionSO>();
    // The id is the same for each skill made here, so two of them cannot be told apart by it.
    skill->id = skill->skillId = "skill_test";
    skill->windupTime = windup;
    skill->recoverTime = recover;
    skill->cooldown = cooldown;
    skill->baseDamage = 10.0f;
    skill->attackRatio = 1.0f;
    // Modules are stored one by one because the skill's references to them would not keep them
    // alive.
    for (auto& module : modules) {
      Add(module);
      skill->modules.emplace_back(module);
    }
    return Add(skill);
  }
};

// A fresh engine with a running fake battle, handed to the scene's battle manager as what skills
// see of the battle, and a seeded random source.
class SkillWorld : public EngineFixture {
 protected:
  // The fixed seed makes random draws repeat from run to run.
  SkillWorld() : random_(12345) {
    battle = std::make_shared<FakeBattle>(GetScene());
    // Can only be set once the shared pointer exists, and must be set before the first summon,
    // which passes it on. It is weak because a battle holding a shared pointer to itself would
    // never be freed.
    battle->self = battle;
    battleManager = &GetScene().CreateObject("Battle").AddComponent<BattleManager>();
    battleManager->skillCaster = std::make_shared<PrimarySkillBattleCaster>();
    battleManager->skillService = battle;
  }

  // A unit of the side at the cell, bound to a fresh runtime of the template with the skill.
  CharacterBase& Unit(const std::shared_ptr<CharacterStatTemplateSO>& unitTemplate, BattleSide side,
                      GridCell cell, int skillLevel = 1) {
    eng::GameObject& object = GetScene().CreateObject(unitTemplate->id);
    // One cell is one world unit: cell (2, 3) puts the object at (2, 3, 0).
    object.GetTransform().SetPosition(
        {static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0f});
    auto& unit = object.AddComponent<CharacterBase>(unitTemplate);
    auto runtime = std::make_shared<CharacterRuntime>(unitTemplate, unitTemplate->CharacterName, 1,
                                                      0, 100, std::vector<TeamSkill>{}, skillLevel);
    unit.BindRuntime(runtime);
    // The false flag marks a unit that is no summon, so CountLivingSummons passes over it;
    // TryAddSummonUnit gives true and the owner's id here.
    auto placed = BattleUnitRuntime::Create(&unit, side, cell, false, "");
    placed->SetSkillBattle(battle);
    battle->Allies(side).push_back(placed);
    return unit;
  }

  // The template does not keep the skill alive, so pass one that came from Assets::Skill or was
  // stored with Assets::Add.
  static void GiveSkill(CharacterStatTemplateSO& unitTemplate,
                        const std::shared_ptr<SkillDefinitionSO>& skill) {
    unitTemplate.PrimarySkillConfig.definition.Set(skill);
    unitTemplate.PrimarySkillConfig.useSkillLevelManaCost = true;
  }

  static float Health(const CharacterBase& unit) { return unit.Stats()->CurrentHealth; }
  // Health below the current maximum: 80 left of 100 gives 20. It equals the damage taken only if
  // the unit began at full health and was not healed.
  static float Missing(const CharacterBase& unit) {
    return unit.Stats()->MaxHealth.GetValue() - unit.Stats()->CurrentHealth;
  }

  // Declared before the battle, so it is destroyed after the fixture lets go of the battle.
  Assets assets;
  std::shared_ptr<FakeBattle> battle;
  BattleManager* battleManager = nullptr;

 private:
  eng::RandomScope random_;
};

}  // namespace game::skilltest
