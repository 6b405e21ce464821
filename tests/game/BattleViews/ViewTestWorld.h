/*
 * Common ground for the battle view tests: builders for character templates, runtimes, units and
 * pooled objects, and a fixture that puts them in a scene with seeded random numbers. A test
 * derives from ViewWorld, adds pools where it needs them and steps the frames itself, often
 * through StepUntil. The damage text and plain object builders take a scene and a parent, because
 * the pools call them as factories.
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
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/DamageTextPopup.h"
#include "tests/support/EngineFixture.h"

namespace views_test {

// Hosts routines started by a test.
class RoutineHost : public eng::Component {};

// One string serves as asset id, character id and name. Dodge, critical and skill-cast chances and
// physical resist are zero, so that chance does not disturb a test's numbers unless the test sets
// them.
inline std::shared_ptr<game::CharacterStatTemplateSO> MakeTemplate(std::string id,
                                                                   float health = 100.0f,
                                                                   float attack = 10.0f) {
  auto t = std::make_shared<game::CharacterStatTemplateSO>();
  t->id = id;
  t->CharacterID = id;
  t->CharacterName = id;
  t->BaseMaxHealth = health;
  t->BaseAttack = attack;
  t->BaseAttackInterval = 1.0f;
  t->BaseAttackRange = 1;
  t->BaseMoveRange = 2;
  t->BaseDodgeRate = 0.0f;
  t->BaseCriticalRate = 0.0f;
  t->BasePhysicalResist = 0.0f;
  t->BaseSkillCastChance = 0.0f;
  return t;
}

// The template must not be null, since its character id is read here.
inline std::shared_ptr<game::CharacterRuntime> MakeRuntime(
    const std::shared_ptr<game::CharacterStatTemplateSO>& t) {
  return std::make_shared<game::CharacterRuntime>(t, t->CharacterID, 1, 0, 100,
                                                  std::vector<game::TeamSkill>{}, 1);
}

// Builds a unit object: a sprite child (effects material), a death view dissolving it and the
// feedback view. The feedback goes first so the unit's creation step already reaches it.
inline eng::GameObject& BuildUnit(eng::Scene& scene, eng::Transform* parent,
                                  std::shared_ptr<game::CharacterStatTemplateSO> t,
                                  bool materialFlash = true) {
  auto& obj = scene.CreateObject("Unit", parent);
  auto& spriteObj = scene.CreateObject("Sprite", obj);
  auto& sprite = spriteObj.AddComponent<eng::SpriteRenderer>();
  sprite.SetSprite(eng::Sprite::White());
  sprite.SetColor(eng::Color(0.5f, 0.6f, 0.7f, 1.0f));
  sprite.SetSortingOrder(10);
  // With false the sprite keeps the material it was created with, for tests of a unit without the
  // effects material.
  if (materialFlash) sprite.SetSharedMaterial(eng::Material::SpriteEffects());
  auto& death = obj.AddComponent<game::BattleUnitDeathView>();
  death.dissolveRenderers.push_back(eng::Ref<eng::SpriteRenderer>(&sprite));
  obj.AddComponent<game::CharacterFeedback>();
  obj.AddComponent<game::PlayerCharacter>(std::move(t));
  return obj;
}

inline eng::GameObject* BuildDamageText(eng::Scene& scene, eng::Transform* parent) {
  auto& obj = scene.CreateObject("DamageText", parent);
  auto& label = scene.CreateUIObject("Label", obj);
  label.AddComponent<eng::TextLabel>().SetColor(eng::Color(0.2f, 0.3f, 0.4f, 1.0f));
  obj.AddComponent<game::DamageTextPopup>();
  return &obj;
}

inline eng::GameObject* BuildPlain(eng::Scene& scene, eng::Transform* parent, const char* name) {
  return &scene.CreateObject(name, parent);
}

// A headless world with the three view pools.
class ViewWorld : public EngineFixture {
 protected:
  void SetUp() override {
    // The scope comes before the first object, so whatever the scene draws from here on follows
    // seed 7 and repeats from run to run.
    random_ = std::make_unique<eng::RandomScope>(7);
    host = &GetScene().CreateObject("Host").AddComponent<RoutineHost>();
  }
  void TearDown() override {
    // The engine is reset while the seeded scope is still in place; released the other way round,
    // draws made during the reset would come from another source.
    ResetEngine();
    random_.reset();
  }

  // Each call creates a new pool object and points pools at it, so after a second call the member
  // refers to the newest one.
  void AddPools(std::vector<game::ObjPools::Pool> defs) {
    pools = &GetScene().CreateObject("Pools").AddComponent<game::ObjPools>(std::move(defs));
  }
  // The size applies to each of the three pools. Tracers and impacts are bare named objects; only
  // the damage text gets a real popup with a label.
  void AddViewPools(int size = 2) {
    AddPools({{"BulletTracer",
               [](eng::Scene& s, eng::Transform* p) { return BuildPlain(s, p, "Tracer"); }, size},
              {"HitImpact",
               [](eng::Scene& s, eng::Transform* p) { return BuildPlain(s, p, "Impact"); }, size},
              {"DamageText", &BuildDamageText, size}});
  }

  // Steps frames until the predicate holds (or the limit); returns the scaled time it took.
  template <class P>
  float StepUntil(P done, float limit = 5.0f) {
    // The predicate is tested before the first step, so one that already holds returns 0 without
    // moving a frame. Reaching the limit raises no failure: the caller must check the outcome
    // itself. Scaled time has to advance for the limit to work.
    const float start = eng::Time::Now();
    while (!done() && eng::Time::Now() - start < limit) Step();
    return eng::Time::Now() - start;
  }

  RoutineHost* host = nullptr;
  game::ObjPools* pools = nullptr;

 private:
  std::unique_ptr<eng::RandomScope> random_;
};

}  // namespace views_test
