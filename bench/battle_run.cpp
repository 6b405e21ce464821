// Whole battles stepped headless at 60 frames per simulated second: a 4-against-6 fight to its
// outcome, 180 s battles of 4 against 6, 12, 24 and 48 that run into the time limit (cost per
// unit should stay flat), and 100 battles in a row that must reuse the pooled units without
// growing the scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "tests/support/BattleBenchScene.h"

namespace {

std::shared_ptr<game::CharacterStatTemplateSO> Template(const std::string& id, float health,
                                                        float attack, float interval, int range) {
  auto t = std::make_shared<game::CharacterStatTemplateSO>();
  t->id = t->CharacterID = t->CharacterName = id;
  t->BaseMaxHealth = health;
  t->BaseAttack = attack;
  t->BaseAttackInterval = interval;
  t->BaseAttackRange = range;
  t->BaseMoveRange = 2;
  t->BaseDodgeRate = 0.1f;
  t->BaseCriticalRate = 0.15f;
  t->BasePhysicalResist = 3.0f;
  return t;
}

class BattleBench {
 public:
  BattleBench(float healthScale, int enemies) : scene_(Template("pooled", 100, 10, 1, 1), enemies) {
    game::BattleManager& manager = scene_.Manager();
    manager.settings.playerStartColumn = 0;
    manager.settings.enemyStartColumn = 4;
    manager.settings.enemyTeamSize = enemies;
    manager.settings.verboseLog = false;
    for (int i = 0; i < 4; ++i)
      partyTemplates_.push_back(Template("hero" + std::to_string(i), 160 * healthScale, 14 + i,
                                         0.8f + 0.1f * i, i % 2 == 0 ? 1 : 3));
    for (int i = 0; i < enemies; ++i)
      enemyTemplates_.push_back(Template("foe" + std::to_string(i), 90 * healthScale, 9 + i % 3,
                                         1.0f + 0.05f * i, i % 3 == 0 ? 2 : 1));
  }

  // One battle from preparation to its outcome; returns the simulated seconds.
  float RunOne() {
    std::vector<std::shared_ptr<game::CharacterRuntime>> party;
    for (const auto& t : partyTemplates_)
      party.push_back(std::make_shared<game::CharacterRuntime>(t, t->CharacterID, 1, 0, 100,
                                                               std::vector<game::TeamSkill>{}, 1));
    std::vector<std::shared_ptr<game::CharacterRuntime>> enemies;
    for (const auto& t : enemyTemplates_)
      enemies.push_back(std::make_shared<game::CharacterRuntime>(
          t, t->CharacterID, 1, 0, 100, std::vector<game::TeamSkill>{}, 1));
    return scene_.Fight(party, enemies);
  }

  int LiveObjects() const { return scene_.LiveObjects(); }

 private:
  battlebench::BattleBenchScene scene_;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> partyTemplates_;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> enemyTemplates_;
};

void Report(benchmark::State& state, double simulatedSeconds, double battles, int units) {
  state.counters["sim_s_per_battle"] = simulatedSeconds / battles;
  // Wall time per unit and simulated second: flat when a battle is linear in its units.
  state.counters["per_unit_sim_s"] = benchmark::Counter(
      simulatedSeconds * units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Simulated seconds per wall second.
  state.counters["speedup"] = benchmark::Counter(simulatedSeconds, benchmark::Counter::kIsRate);
}

// One battle per iteration on a fresh bench, with its own seed and unit toughness.
void RunBattles(benchmark::State& state, uint64_t seed, float healthScale, int enemies) {
  eng::LogCapture quiet;
  eng::RandomScope random(seed);
  BattleBench bench(healthScale, enemies);
  double simulated = 0.0;
  double battles = 0.0;
  for (auto _ : state) {
    simulated += bench.RunOne();
    battles += 1.0;
    quiet.Clear();
  }
  Report(state, simulated, battles, 4 + enemies);
}

void BM_Battle4v6ToOutcome(benchmark::State& state) { RunBattles(state, 7, 1.0f, 6); }
BENCHMARK(BM_Battle4v6ToOutcome)->Unit(benchmark::kMillisecond);

// Health so high that nobody falls: the full 180 s of fighting, then the time limit.
void BM_BattleUntilTimeLimit(benchmark::State& state) {
  RunBattles(state, 11, 1000.0f, int(state.range(0)));
}
BENCHMARK(BM_BattleUntilTimeLimit)
    ->ArgName("enemies")
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int enemies : battlebench::kEnemyCounts) b->Arg(enemies);
      b->Unit(benchmark::kMillisecond);
    });

void BM_HundredBattlesReusePooledUnits(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::RandomScope seed(3);
  BattleBench bench(1.0f, 6);
  bench.RunOne();  // first use adds the per-unit components
  const int before = bench.LiveObjects();
  double simulated = 0.0;
  double battles = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      simulated += bench.RunOne();
      battles += 1.0;
      quiet.Clear();
    }
  }
  const int growth = bench.LiveObjects() - before;
  state.counters["live_object_growth"] = growth;
  if (growth != 0) state.SkipWithError("the scene grew across battles");
  Report(state, simulated, battles, 10);
}
BENCHMARK(BM_HundredBattlesReusePooledUnits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
