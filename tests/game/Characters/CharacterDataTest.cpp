/*
 * Checks how character content is read from JSON into the asset database: the real data folder
 * first, then small hand-written documents. SetUp registers the character types before a test body
 * runs, and the test of the real data registers the game's types on the database as well. The
 * other tests go through Load, which writes one JSON file to a folder and loads that folder into
 * the fixture's database; they then read the parsed asset, the log or the error text.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Characters/CharacterAssetTypes.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManagerConfigSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "support/TestDir.h"

namespace game {
namespace {

class CharacterDataTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterCharacterAssetTypes(); }
  bool Load(const std::string& json, std::string* error) {
    // The folder object ends with this call, so a test has to take its results from db and error,
    // not from the file.
    const TestDir dir("character-data");
    eng::File::WriteAllText(dir / "test.json", json);
    return db.LoadFolder(dir.Path(), error);
  }
  eng::AssetDatabase db;
};

TEST_F(CharacterDataTest, AuthoredContentLoadsAndIsPlayable) {
  std::string error;
  // Templates refer to skills, traits and items, so the whole content loads together.
  RegisterGameAssetTypes(db);
  ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  const auto config = db.Get<PlayerManagerConfigSO>("player_manager_config");
  ASSERT_TRUE(config);
  ASSERT_GE(config->SourcePlayerSOList.size(), 6u);
  ASSERT_FALSE(config->initialCharacters.empty());

  std::set<std::string> ids;
  for (const auto& ref : config->SourcePlayerSOList) {
    const auto t = ref.get();
    ASSERT_TRUE(t) << ref.id;
    // insert reports false for an id already in the set, so two templates sharing a CharacterID
    // fail here even when their asset ids differ.
    EXPECT_TRUE(ids.insert(t->CharacterID).second) << "duplicate " << t->CharacterID;
    EXPECT_TRUE(t->ExperienceCurve.get()) << t->CharacterID;
    EXPECT_FALSE(t->CharacterName.empty());
    EXPECT_NE(t->ClassId, CharacterClass::None) << t->CharacterID;
    CharacterRuntime runtime(t, t->CharacterName, 1, 0, 100, t->TeamSkills, 0);
    // The comparison of maximum health below is strict, so a template whose health has not risen
    // above its base by level 30 fails.
    runtime.ResetToLevel(30);
    EXPECT_EQ(runtime.Level(), 30);
    EXPECT_GT(runtime.Stats()->MaxHealth.GetValue(), t->BaseMaxHealth);
  }

  int enemies = 0;
  std::set<EnemyRank> ranks;
  for (const auto& t : db.All<CharacterStatTemplateSO>()) {
    // Recruitable characters and templates loaded from a path without EnemyTemplates in it are
    // skipped, so they do not help to reach the minimum of six.
    if (t->IsRecruitable || t->sourceFile.find("EnemyTemplates") == std::string::npos) continue;
    ++enemies;
    ranks.insert(t->EnemyRank);
    EXPECT_GT(t->EnemyRewardExp, 0) << t->CharacterID;
    EXPECT_TRUE(t->ExperienceCurve.get()) << t->CharacterID;
  }
  EXPECT_GE(enemies, 6);
  EXPECT_EQ(ranks.size(), 3u);  // normal, elite and boss squads can all be filled
}

// Numbers outside their range do not fail the load; they move to the nearest limit, and the log is
// checked for warnings. An attack range of 0 becomes 1, a move range of -2 becomes 0 and a cast
// chance of 1.4 becomes 1.
TEST_F(CharacterDataTest, OmittedFieldsTakeDefaultsAndOutOfRangeValuesAreClamped) {
  eng::LogCapture log;
  std::string error;
  ASSERT_TRUE(Load(R"([
    {"type": "ExperienceCurveSO", "id": "c"},
    {"type": "CharacterStatTemplateSO", "id": "t", "ExperienceCurve": "c",
     "BaseAttackRange": 0, "BaseMoveRange": -2, "BaseSkillCastChance": 1.4,
     "RecruitCostGold": -5, "EnemySpawnWeight": -1, "EnemyRewardExp": -3,
     "PrimarySkillConfig": {"manaCost": -2, "level": -1},
     "CharacterTraits": [null, null]}
  ])",
                   &error))
      << error;
  const auto t = db.Get<CharacterStatTemplateSO>("t");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->CharacterID, "新角色");
  EXPECT_EQ(t->BaseMaxHealth, 100);
  EXPECT_EQ(t->BaseDodgeRate, 0.1f);
  EXPECT_EQ(t->BaseAttackRange, 1);
  EXPECT_EQ(t->BaseMoveRange, 0);
  EXPECT_EQ(t->BaseSkillCastChance, 1.0f);
  EXPECT_EQ(t->RecruitCostGold, 0);
  EXPECT_EQ(t->EnemySpawnWeight, 0.0f);
  EXPECT_EQ(t->EnemyRewardExp, 0);
  EXPECT_EQ(t->PrimarySkillConfig.manaCost, 0.0f);
  EXPECT_EQ(t->PrimarySkillConfig.level, 0);
  EXPECT_EQ(t->CharacterTraits.size(), 2u);  // empty slots keep their positions
  EXPECT_EQ(t->ExperienceCurve.get()->MaxLevel, 30);
  EXPECT_EQ(t->ExperienceCurve.get()->LateRate, 1.08f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "BaseAttackRange"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "PrimarySkillConfig.manaCost"));
}

TEST_F(CharacterDataTest, BadReferencesAndTypesStopLoadingWithTheKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "CharacterStatTemplateSO", "id": "t", "ExperienceCurve": "missing"})",
       "ExperienceCurve"},
      {R"({"type": "CharacterStatTemplateSO", "id": "t", "BaseMaxHealth": "lots"})",
       "BaseMaxHealth"},
      {R"({"type": "CharacterStatTemplateSO", "id": "t", "PrimarySkillConfig": {"level": "x"}})",
       "PrimarySkillConfig"},
      {R"({"type": "CharacterStatTemplateSO", "id": "t", "LevelUpGrowths": [{"Value": true}]})",
       "LevelUpGrowths"},
  };
  for (auto [json, key] : cases) {
    std::string error;
    eng::LogCapture log;
    EXPECT_FALSE(Load(json, &error)) << json;
    EXPECT_NE(error.find(key), std::string::npos) << error;
    // The four cases share one database and the id t, so a failed load must leave nothing behind
    // for the next case to meet.
    EXPECT_FALSE(db.Contains("t"));
  }
}

}  // namespace
}  // namespace game
