/*
 * Loads the authored data folder and fights each enemy composition in it to an end, to show that
 * the content and the battle code work together. SetUp wires the asset database, the unit pools,
 * the roster, the enemy catalog and the manager. The test then builds a new party and squad per
 * composition, starts the battle and steps time until the manager stops running. The end event
 * writes its result into a fixture field that the test reads afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "tests/support/EngineFixture.h"

namespace {

// The authored party, squads, skills and settings fight whole battles on the headless backend.
class BattleFromDataTest : public EngineFixture {
 protected:
  void SetUp() override {
    game::RegisterGameAssetTypes(db);
    std::string error;
    ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    players = db.All<game::CharacterStatTemplateSO>();
    std::erase_if(players, [](const auto& t) { return t->id.rfind("player_", 0) != 0; });
    // Party indexes the first four players without a check of its own, so fewer must stop the test
    // here.
    ASSERT_GE(players.size(), 4u);

    unitTemplate = players.front();
    const auto factory = [this](eng::Scene& scene, eng::Transform* parent) -> eng::GameObject* {
      auto& obj = scene.CreateObject("Unit", parent);
      obj.AddComponent<game::CharacterBase>(unitTemplate);
      return &obj;
    };
    GetScene().CreateObject("Pools").AddComponent<game::ObjPools>(std::vector<game::ObjPools::Pool>{
        {"PlayerCharacter", factory, 4}, {"EnemyCharacter", factory, 6}});
    roster = &GetScene().CreateObject("Roster").AddComponent<game::PlayerManager>();
    enemies = &GetScene().CreateObject("Enemies").AddComponent<game::EnemyDatabase>();
    enemies->ApplyConfig(*db.Get<game::EnemyDatabaseConfigSO>("enemy_database"));
    manager = &GetScene().CreateObject("Battle").AddComponent<game::BattleManager>();
    game::GameRoot::HandSkills(*manager);
    manager->ApplyConfig(*db.Get<game::BattleConfigSO>("battle_config"));
    manager->settings.verboseLog = true;
    manager->OnBattleEnded.Add([this](game::BattleOutcome o) { outcome = o; });
  }

  // Makes new runtimes on each call, so wounds or experience from one composition do not reach the
  // next.
  void Party(int level) {
    std::vector<std::shared_ptr<game::CharacterRuntime>> party;
    for (size_t i = 0; i < 4; ++i) {
      auto runtime = roster->CreateRuntimeFromTemplate(players[i]);
      runtime->ResetToLevel(level);
      party.push_back(runtime);
    }
    roster->playerCharacterList = party;
    roster->activePartyCharacterIds.clear();
  }

  eng::AssetDatabase db;
  std::vector<std::shared_ptr<game::CharacterStatTemplateSO>> players;
  std::shared_ptr<game::CharacterStatTemplateSO> unitTemplate;
  game::PlayerManager* roster = nullptr;
  game::EnemyDatabase* enemies = nullptr;
  game::BattleManager* manager = nullptr;
  game::BattleOutcome outcome = game::BattleOutcome::None;
};

TEST_F(BattleFromDataTest, EveryCompositionIsFoughtToAnOutcome) {
  eng::RandomScope seed(17);
  bool anyCast = false;
  for (const auto& composition : enemies->SquadCompositions()) {
    SCOPED_TRACE(composition.compositionId);
    Party(5);
    game::EnemyTemplateList squad;
    ASSERT_TRUE(
        enemies->TryGenerateSquadByCompositionId(composition.compositionId, squad, nullptr));
    std::vector<std::shared_ptr<game::CharacterRuntime>> foes;
    for (const auto& t : squad) foes.push_back(game::EnemyDatabase::CreateRuntime(t, 4));
    manager->SetEnemyCharacterList(foes);
    log_.Clear();
    // Cleared before each start, since a result left from the previous battle would satisfy the
    // check below.
    outcome = game::BattleOutcome::None;
    manager->StartBattle();
    ASSERT_TRUE(manager->IsBattleRunning());
    // The cap is measured in engine time and keeps a battle that never ends from hanging the test.
    const float start = eng::Time::Now();
    while (manager->IsBattleRunning() && eng::Time::Now() - start < 190.0f) Step();
    EXPECT_FALSE(manager->IsBattleRunning());
    EXPECT_NE(outcome, game::BattleOutcome::None);
    for (const auto& text : log_.Texts(eng::LogLevel::Error)) ADD_FAILURE() << text;
    // Gathered over the whole loop, because the log is cleared for each composition. A single
    // battle may pass without a main skill being cast, but not all of them.
    anyCast = anyCast || log_.Contains(eng::LogLevel::Info, " 释放主技能");
  }
  EXPECT_TRUE(anyCast);
}

}  // namespace
