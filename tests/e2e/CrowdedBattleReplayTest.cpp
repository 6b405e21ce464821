// Crowded seeded battles (the authored party against 24 skilled enemies) replay frame by frame to
// a recorded trace: every unit's cell, health and mana after every frame, the casts, the outcome
// and where the random source stands at the end. The battles' speed work must leave all of it as
// it was; the digests were recorded before that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/BattleFlowWorld.h"
#include "tests/support/BattleBenchScene.h"

namespace {

const char* const kParty[] = {"player_p_001", "player_p_002", "player_p_003", "player_p_004"};
// Used in rotation: 24 enemies go round the six entries four times, giving eight gunners and four
// of each other kind.
const char* const kEnemies[] = {"enemy_raider_gunner", "enemy_field_medic", "enemy_shield_guard",
                                "enemy_demolisher",    "enemy_warlord",     "enemy_raider_gunner"};

// Running 64-bit hash over a sequence of values. Order counts, and so do the start value and the
// multiplier: changing either makes the recorded digests useless.
class Digest {
 public:
  void Add(uint64_t v) {
    // Takes the bytes from the lowest up by shifting, so the result does not depend on how the
    // machine stores integers.
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xffu;
      hash_ *= 1099511628211ull;
    }
  }
  // Hashes the bit pattern, so the smallest change in a float shows, and 0.0 and -0.0 count as
  // different.
  void Add(float f) { Add(uint64_t{std::bit_cast<uint32_t>(f)}); }
  // Goes through uint32_t to avoid sign extension: -1 is fed as 0x00000000ffffffff.
  void Add(int32_t i) { Add(uint64_t{static_cast<uint32_t>(i)}); }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

struct Trace {
  uint64_t digest = 0;
  int frames = 0;
  int playerCasts = 0;
  int enemyCasts = 0;
  game::BattleOutcome outcome = game::BattleOutcome::None;
};

// Sets up its own bench scene, fights to the end and folds every frame into one digest. If assets
// are missing it records a failure and returns the trace with its defaults.
Trace FightCrowdedBattle(uint64_t seed, float healthScale, int enemyCount) {
  Trace trace;
  eng::LogCapture log;
  // Seeded before anything is loaded or built, so that whatever the setup draws is repeatable too.
  eng::RandomScope random(seed);
  eng::AssetDatabase db;
  game::RegisterGameAssetTypes(db);
  std::string error;
  if (!db.LoadFolder(eng::Paths::DataPath(), &error)) {
    ADD_FAILURE() << error;
    return trace;
  }
  const auto load = [&](const char* id) {
    auto t = db.Get<game::CharacterStatTemplateSO>(id);
    EXPECT_NE(t, nullptr) << id;
    if (t) {
      // Scales a copy, so the database's template keeps its health. The gunner is loaded eight
      // times, and scaling a shared object would multiply its health again on each load.
      t = std::make_shared<game::CharacterStatTemplateSO>(*t);
      t->BaseMaxHealth *= healthScale;
    }
    return t;
  };
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> partyTemplates;
  for (const char* id : kParty) partyTemplates.push_back(load(id));
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> enemyTemplates;
  for (int i = 0; i < enemyCount; ++i)
    enemyTemplates.push_back(load(kEnemies[i % std::size(kEnemies)]));
  const auto config = db.Get<game::BattleConfigSO>("battle_config");
  const auto missing = [](const auto& list) {
    return std::find(list.begin(), list.end(), nullptr) != list.end();
  };
  if (!config || missing(partyTemplates) || missing(enemyTemplates)) {
    ADD_FAILURE() << "an authored battle asset is missing";
    return trace;
  }

  battlebench::BattleBenchScene scene(partyTemplates.front(), enemyCount);
  game::BattleManager& battle = scene.Manager();
  battle.ApplyConfig(*config);
  // Set after ApplyConfig so that the authored settings cannot replace these two.
  battle.settings.enemyTeamSize = enemyCount;
  battle.settings.verboseLog = false;
  const auto caster = std::make_shared<e2e::CountingSkillCaster>();
  battle.skillCaster = caster;
  battle.OnBattleEnded.Add([&trace](game::BattleOutcome outcome) { trace.outcome = outcome; });

  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  for (const auto& t : partyTemplates) {
    auto runtime = scene.Roster().CreateRuntimeFromTemplate(t);
    runtime->ResetToLevel(5);
    // Upgrades until refused, which gives each member the highest skill level it can reach.
    while (runtime->TryUpgradePrimarySkillLevel()) {
    }
    party.push_back(runtime);
  }
  std::vector<std::shared_ptr<game::CharacterRuntime>> foes;
  for (const auto& t : enemyTemplates) foes.push_back(game::EnemyDatabase::CreateRuntime(t, 4));
  scene.Roster().playerCharacterList = party;
  scene.Roster().activePartyCharacterIds.clear();
  battle.SetEnemyCharacterList(foes);
  battle.StartBattle();

  Digest digest;
  // The cap of 12000 frames lies above the 10800 of a full 180 second battle, so it only stops one
  // that fails to end.
  while (battle.IsBattleRunning() && trace.frames < 200 * 60) {
    scene.StepFrames(1);
    ++trace.frames;
    for (const auto& unit : battle.AllUnits()) {
      const game::CharacterBase* character = unit ? unit->Character() : nullptr;
      // Such units add nothing to the digest, so a unit that appears or leaves a frame earlier
      // also changes it.
      if (!character || !character->Stats()) continue;
      digest.Add(unit->GridPosition().x);
      digest.Add(unit->GridPosition().y);
      digest.Add(character->Stats()->CurrentHealth);
      digest.Add(character->Stats()->CurrentMana);
    }
  }
  // Draws from a copy of the generator, leaving the live one alone. The number depends on how many
  // draws the battle made, so an extra draw shows even if no unit was affected by it.
  auto engine = eng::Random::SaveState().engine;
  digest.Add(uint64_t{engine()});
  trace.digest = digest.Value();
  trace.playerCasts = caster->playerCasts;
  trace.enemyCasts = caster->enemyCasts;
  for (const auto& text : log.Texts(eng::LogLevel::Error)) ADD_FAILURE() << text;
  return trace;
}

TEST(CrowdedBattleReplay, SeededBattlesFollowTheirRecordedTrace) {
  struct Recorded {
    const char* name;
    uint64_t seed;
    float healthScale;
    game::BattleOutcome outcome;
    int frames;
    int playerCasts;
    int enemyCasts;
    uint64_t digest;
  };
  // The first battle lasts 10800 / 60 = 180 seconds, with health times 1000 to keep the crowd
  // standing; the second ends after about 32.
  const Recorded battles[] = {
      {"to the time limit", 11, 1000.0f, game::BattleOutcome::EnemyWin, 10800, 10, 386,
       17670643135972778779ull},
      {"the party falls", 5, 4.0f, game::BattleOutcome::EnemyWin, 1910, 10, 50,
       9338483737778243302ull},
  };
  for (const Recorded& r : battles) {
    SCOPED_TRACE(r.name);
    const Trace t = FightCrowdedBattle(r.seed, r.healthScale, 24);
    // Outcome, frames and casts hint at what went differently; the digest alone only tells that
    // something did.
    EXPECT_EQ(t.outcome, r.outcome) << game::BattleOutcomeName(t.outcome);
    EXPECT_EQ(t.frames, r.frames);
    EXPECT_EQ(t.playerCasts, r.playerCasts);
    EXPECT_EQ(t.enemyCasts, r.enemyCasts);
    EXPECT_EQ(t.digest, r.digest);
  }
}

}  // namespace
