// Whole battles with the authored party, enemies and skills, stepped headless at 60 frames per
// simulated second: a 4-against-6 fight to its outcome, battles of 4 against 6, 12, 24 and 48
// whose health keeps everybody standing until the time limit (cost per unit should stay flat),
// and 100 battles in a row that must reuse the pooled units without growing the scene or the
// process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "tests/support/BattleBenchScene.h"

namespace {
constexpr int kPartyLevel = 5;
constexpr int kEnemyLevel = 4;

const char* const kParty[] = {"player_p_001", "player_p_002", "player_p_003", "player_p_004"};
// Every authored enemy that carries a primary skill; the gunner twice to make six. Larger enemy
// teams repeat the list.
const char* const kEnemies[] = {"enemy_raider_gunner", "enemy_field_medic", "enemy_shield_guard",
                                "enemy_demolisher",    "enemy_warlord",     "enemy_raider_gunner"};

// The real cast pipeline, counting the casts it accepted per side.
class CountingCaster : public game::PrimarySkillBattleCaster {
 public:
  int playerCasts = 0;
  int enemyCasts = 0;

  bool UsePrimarySkill(game::CharacterBase& caster,
                       const std::shared_ptr<game::BattleUnitRuntime>& target) override {
    if (!game::PrimarySkillBattleCaster::UsePrimarySkill(caster, target)) return false;
    const auto unit = caster.ActiveBattleRuntime();
    if (unit && unit->Side() == game::BattleSide::Enemy)
      ++enemyCasts;
    else
      ++playerCasts;
    return true;
  }
  int Total() const { return playerCasts + enemyCasts; }
  void Reset() { playerCasts = enemyCasts = 0; }
};

// Resident set size in KiB; -1 when it cannot be read.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class SkillBattleBench {
 public:
  SkillBattleBench(float healthScale, int enemies) {
    game::RegisterGameAssetTypes(database_);
    if (!database_.LoadFolder(eng::Paths::DataPath(), &error_)) return;
    for (const char* id : kParty)
      if (!AddTemplate(id, healthScale, partyTemplates_)) return;
    for (int i = 0; i < enemies; ++i)
      if (!AddTemplate(kEnemies[i % std::size(kEnemies)], healthScale, enemyTemplates_)) return;
    const auto config = database_.Get<game::BattleConfigSO>("battle_config");
    if (!config) {
      error_ = "no battle_config";
      return;
    }

    scene_ = std::make_unique<battlebench::BattleBenchScene>(partyTemplates_.front(), enemies);
    game::BattleManager& manager = scene_->Manager();
    manager.ApplyConfig(*config);
    manager.settings.enemyTeamSize = enemies;
    manager.settings.verboseLog = false;
    caster_ = std::make_shared<CountingCaster>();
    manager.skillCaster = caster_;
  }

  const std::string& Error() const { return error_; }

  // One battle from preparation to its outcome; returns the simulated seconds.
  float RunOne() {
    std::vector<std::shared_ptr<game::CharacterRuntime>> party;
    for (const auto& t : partyTemplates_) {
      auto runtime = scene_->Roster().CreateRuntimeFromTemplate(t);
      runtime->ResetToLevel(kPartyLevel);
      // Player skills are learned by upgrade: take every level the character level allows.
      while (runtime->TryUpgradePrimarySkillLevel()) {
      }
      party.push_back(runtime);
    }
    std::vector<std::shared_ptr<game::CharacterRuntime>> enemies;
    for (const auto& t : enemyTemplates_)
      enemies.push_back(game::EnemyDatabase::CreateRuntime(t, kEnemyLevel));
    return scene_->Fight(party, enemies);
  }

  // Two idle seconds, so projectiles still flying when a battle ended have landed.
  void Settle() { scene_->StepFrames(120); }

  int LiveObjects() const { return scene_->LiveObjects(); }
  const CountingCaster& Casts() const { return *caster_; }
  void ResetCasts() { caster_->Reset(); }

 private:
  bool AddTemplate(const char* id, float healthScale,
                   std::vector<std::shared_ptr<game::CharacterStatTemplateSO>>& into) {
    auto t = database_.Get<game::CharacterStatTemplateSO>(id);
    if (!t) {
      error_ = std::string("no template ") + id;
      return false;
    }
    if (healthScale != 1.0f) {
      // A private copy so the loaded asset stays as authored.
      t = std::make_shared<game::CharacterStatTemplateSO>(*t);
      t->BaseMaxHealth *= healthScale;
    }
    into.push_back(t);
    return true;
  }

  std::string error_;
  eng::AssetDatabase database_;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> partyTemplates_;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> enemyTemplates_;
  std::shared_ptr<CountingCaster> caster_;
  std::unique_ptr<battlebench::BattleBenchScene> scene_;
};

// Fails the run when the battles logged an error or nobody cast a skill.
bool Check(benchmark::State& state, const eng::LogCapture& log, const SkillBattleBench& bench) {
  if (log.Count(eng::LogLevel::Error) > 0) {
    state.SkipWithError(
        ("a battle logged an error: " + log.Texts(eng::LogLevel::Error).front()).c_str());
    return false;
  }
  if (bench.Casts().playerCasts == 0 || bench.Casts().enemyCasts == 0) {
    state.SkipWithError("a side cast no primary skill");
    return false;
  }
  return true;
}

void Report(benchmark::State& state, const SkillBattleBench& bench, double simulatedSeconds,
            double battles, int units) {
  state.counters["sim_s_per_battle"] = simulatedSeconds / battles;
  // Wall time per unit and simulated second: flat when a battle is linear in its units.
  state.counters["per_unit_sim_s"] = benchmark::Counter(
      simulatedSeconds * units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["casts_per_battle"] = bench.Casts().Total() / battles;
  state.counters["player_casts_per_battle"] = bench.Casts().playerCasts / battles;
  state.counters["enemy_casts_per_battle"] = bench.Casts().enemyCasts / battles;
  // Simulated seconds per wall second.
  state.counters["speedup"] = benchmark::Counter(simulatedSeconds, benchmark::Counter::kIsRate);
}

void RunBattles(benchmark::State& state, float healthScale, uint64_t seed, int enemies) {
  eng::LogCapture log;
  eng::RandomScope random(seed);
  SkillBattleBench bench(healthScale, enemies);
  if (!bench.Error().empty()) {
    state.SkipWithError(bench.Error().c_str());
    return;
  }
  double simulated = 0.0;
  double battles = 0.0;
  for (auto _ : state) {
    simulated += bench.RunOne();
    battles += 1.0;
    const bool ok = Check(state, log, bench);
    log.Clear();
    if (!ok) return;
  }
  if (Check(state, log, bench)) Report(state, bench, simulated, battles, 4 + enemies);
}

void BM_SkillBattle4v6ToOutcome(benchmark::State& state) { RunBattles(state, 1.0f, 7, 6); }
BENCHMARK(BM_SkillBattle4v6ToOutcome)->Unit(benchmark::kMillisecond);

// Health so high that nobody falls: the full 180 s of fighting and casting, then the time limit.
void BM_SkillBattleUntilTimeLimit(benchmark::State& state) {
  RunBattles(state, 1000.0f, 11, int(state.range(0)));
}
BENCHMARK(BM_SkillBattleUntilTimeLimit)
    ->ArgName("enemies")
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int enemies : battlebench::kEnemyCounts) b->Arg(enemies);
      b->Unit(benchmark::kMillisecond);
    });

void BM_HundredSkillBattlesReusePooledUnits(benchmark::State& state) {
  eng::LogCapture log;
  eng::RandomScope random(3);
  SkillBattleBench bench(1.0f, 6);
  if (!bench.Error().empty()) {
    state.SkipWithError(bench.Error().c_str());
    return;
  }
  // Warm-up: first use adds the per-unit components and fills the allocator's free lists.
  for (int i = 0; i < 10; ++i) bench.RunOne();
  log.Clear();
  bench.ResetCasts();
  bench.Settle();
  const int objectsBefore = bench.LiveObjects();
  const long rssBefore = ResidentKiB();
  double simulated = 0.0;
  double battles = 0.0;
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      simulated += bench.RunOne();
      battles += 1.0;
      if (log.Count(eng::LogLevel::Error) > 0) break;
      log.Clear();
    }
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (!Check(state, log, bench)) return;
  bench.Settle();
  const int objectGrowth = bench.LiveObjects() - objectsBefore;
  const long rssGrowth = ResidentKiB() - rssBefore;
  state.counters["live_object_growth"] = objectGrowth;
  state.counters["rss_growth_KiB"] = static_cast<double>(rssGrowth);
  state.counters["ms_per_battle"] = wallSeconds * 1000.0 / battles;
  Report(state, bench, simulated, battles, 10);
  if (objectGrowth != 0) state.SkipWithError("the scene grew across battles");
}
BENCHMARK(BM_HundredSkillBattlesReusePooledUnits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
