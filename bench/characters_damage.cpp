/*
 * Measures 10,000 hits per iteration along two paths, through a whole battle unit and through a
 * bare stats object, so the gap between the two timings is what the unit adds around the formula.
 * Both paths start from the same template, take the same hit sequence and seed the random scope
 * with 42. Health is refilled at the start of each iteration, and the hits are reported as items
 * processed.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerCharacter.h"

namespace {

constexpr int kEvents = 10000;

std::shared_ptr<game::CharacterStatTemplateSO> Template() {
  auto t = std::make_shared<game::CharacterStatTemplateSO>();
  t->CharacterID = "bench";
  t->BaseMaxHealth = 1e9f;
  t->BasePhysicalResist = 35;
  t->BaseMagicResist = 20;
  t->BaseDodgeRate = 0.1f;
  return t;
}

game::DamageInfo Hit(int i) {
  game::DamageInfo info;
  // Damage cycles through 40 to 46 and the type through 0 to 2, so the pair repeats every 21 hits:
  // i = 8 gives 41 damage and type 2.
  info.BaseDamage = 40.0f + static_cast<float>(i % 7);
  info.Type = static_cast<game::DamageType>(i % 3);
  info.CanCrit = true;
  info.CritChance = 0.25f;
  info.CritMultiplier = 1.8f;
  info.IgnorePhysicalResistPercent = 0.2f;
  info.SourceId = "bench";
  return info;
}

// 10,000 hits through the battle unit: trait hooks, the formula, death bookkeeping, mirrors.
void BM_UnitTakeDamage10k(benchmark::State& state) {
  eng::RandomScope random(42);
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  auto t = Template();
  auto& unit = engine.GetScene().CreateObject("Unit").AddComponent<game::PlayerCharacter>(t);
  auto runtime = std::make_shared<game::CharacterRuntime>(t, "bench", 1, 0, 100,
                                                          std::vector<game::TeamSkill>{}, 0);
  // The loop refills health through the runtime while the hits go through the unit, so the two
  // must be joined before the first hit.
  unit.BindRuntime(runtime);
  for (auto _ : state) {
    // Without the refill, damage would pile up over the iterations and later ones would start from
    // a different state.
    runtime->Stats()->CurrentHealth = 1e9f;
    for (int i = 0; i < kEvents; ++i) benchmark::DoNotOptimize(unit.TakeDamage(Hit(i)));
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_UnitTakeDamage10k)->Unit(benchmark::kMicrosecond);

// The same 10,000 hits through the formula alone.
void BM_FormulaTakeDamage10k(benchmark::State& state) {
  eng::RandomScope random(42);
  auto t = Template();
  game::CharacterStats stats(*t);
  for (auto _ : state) {
    stats.CurrentHealth = 1e9f;
    for (int i = 0; i < kEvents; ++i) benchmark::DoNotOptimize(stats.TakeDamage(Hit(i)));
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_FormulaTakeDamage10k)->Unit(benchmark::kMicrosecond);

}  // namespace
