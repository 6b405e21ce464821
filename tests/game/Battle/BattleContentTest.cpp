#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestDir.h"

namespace {

class BattleContentTest : public EngineFixture {
 protected:
  void SetUp() override { game::RegisterGameAssetTypes(db); }
  eng::AssetDatabase db;
};

// Every authored composition can be built from the authored catalog.
TEST_F(BattleContentTest, EveryCompositionBuildsFromTheCatalog) {
  std::string error;
  ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  const auto config = db.Get<game::EnemyDatabaseConfigSO>("enemy_database");
  ASSERT_TRUE(config);
  auto& enemies = GetScene().CreateObject("Enemies").AddComponent<game::EnemyDatabase>();
  enemies.ApplyConfig(*config);
  EXPECT_EQ(enemies.enemies.size(), config->enemies.size());
  ASSERT_FALSE(enemies.SquadCompositions().empty());
  for (const auto& composition : enemies.SquadCompositions()) {
    for (int round = 0; round < 20; ++round) {
      game::EnemyTemplateList squad;
      ASSERT_TRUE(
          enemies.TryGenerateSquadByCompositionId(composition.compositionId, squad, nullptr))
          << composition.compositionId;
      EXPECT_EQ(static_cast<int>(squad.size()), composition.GetSquadSize());
    }
  }
  const auto battle = db.Get<game::BattleConfigSO>("battle_config");
  ASSERT_TRUE(battle);
  // The two sides must not share a column, or they would start on the same cells.
  EXPECT_NE(battle->settings.playerStartColumn, battle->settings.enemyStartColumn);
}

TEST_F(BattleContentTest, UnknownEnemiesInACompositionAreReported) {
  const TestDir dir("battle-content");
  const std::string enemy =
      R"({"type": "CharacterStatTemplateSO", "id": "grunt", "CharacterID": "Grunt"})";
  ASSERT_TRUE(eng::File::WriteAllText(dir / "enemy.json", enemy));

  // A rule naming an id that is not in the catalog loads, with a warning naming it.
  const std::string named = R"({"type": "EnemyDatabaseConfigSO", "id": "db", "enemies": ["grunt"],
    "squadCompositions": [{"compositionId": "pack", "rules": [{"count": 0, "characterIds": ["Ghost"]}]}]})";
  ASSERT_TRUE(eng::File::WriteAllText(dir / "db.json", named));
  {
    eng::LogCapture log;
    std::string error;
    eng::AssetDatabase local;
    ASSERT_TRUE(local.LoadFolder(dir.Path(), &error)) << error;
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Ghost"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "count"));  // clamped to 1
    EXPECT_EQ(local.Get<game::EnemyDatabaseConfigSO>("db")->squadCompositions[0].rules[0].count, 1);
  }

  // A catalog entry that names no loaded template stops loading with an error naming the key.
  const std::string dangling =
      R"({"type": "EnemyDatabaseConfigSO", "id": "db", "enemies": ["grunt", "ghost"]})";
  ASSERT_TRUE(eng::File::WriteAllText(dir / "db.json", dangling));
  eng::LogCapture log;
  std::string error;
  eng::AssetDatabase local;
  EXPECT_FALSE(local.LoadFolder(dir.Path(), &error));
  EXPECT_NE(error.find("enemies"), std::string::npos) << error;
}

}  // namespace
