#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/EnemyCharacter.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/PlayerManager.h"
#include "game/Characters/PlayerManagerConfigSO.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Skills/PrimarySkillBattleCaster.h"
#include "game/Skills/PrimarySkillCaster.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/SkillProjectileView.h"

namespace e2e {

// The game's cast pipeline, counting the casts it started per side.
class CountingSkillCaster : public game::PrimarySkillBattleCaster {
 public:
  bool UsePrimarySkill(game::CharacterBase& caster,
                       const std::shared_ptr<game::BattleUnitRuntime>& target) override {
    const bool started = PrimarySkillBattleCaster::UsePrimarySkill(caster, target);
    if (started) {
      const auto unit = caster.ActiveBattleRuntime();
      ++(unit && unit->Side() == game::BattleSide::Player ? playerCasts : enemyCasts);
    }
    return started;
  }
  int playerCasts = 0;
  int enemyCasts = 0;
};

// One headless game with all of data/ loaded and the battle scene objects built by the game's
// root: unit pools whose units carry the death and feedback views, the view pools, the
// roster, the enemy catalog and the battle service with the authored settings and views.
class BattleFlowWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit BattleFlowWorld(uint64_t seed) : random_(seed) {
    engine_ = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
  }
  ~BattleFlowWorld() { engine_.reset(); }
  BattleFlowWorld(const BattleFlowWorld&) = delete;
  BattleFlowWorld& operator=(const BattleFlowWorld&) = delete;

  // Loads data/ and builds the scene; false (with a test failure) when something is missing.
  bool Build() {
    game::RegisterGameAssetTypes(db);
    std::string error;
    if (!db.LoadFolder(eng::Paths::DataPath(), &error)) {
      ADD_FAILURE() << "data/ does not load: " << error;
      return false;
    }
    const auto battleConfig = db.Get<game::BattleConfigSO>("battle_config");
    const auto enemyConfig = db.Get<game::EnemyDatabaseConfigSO>("enemy_database");
    const auto rosterConfig = db.Get<game::PlayerManagerConfigSO>("player_manager_config");
    playerUnitTemplate = db.Get<game::CharacterStatTemplateSO>("player_p_001");
    enemyUnitTemplate = db.Get<game::CharacterStatTemplateSO>("enemy_scav_thug");
    if (!battleConfig || !enemyConfig || !rosterConfig || !playerUnitTemplate ||
        !enemyUnitTemplate) {
      ADD_FAILURE() << "an authored battle asset is missing";
      return false;
    }

    caster = std::make_shared<CountingSkillCaster>();
    game::GameRootOptions options{.assets = &db,
                                  .ui = false,
                                  .audio = false,
                                  .resources = false,
                                  .inventory = false,
                                  .base = false};
    options.playerUnitTemplate = playerUnitTemplate;
    options.enemyUnitTemplate = enemyUnitTemplate;
    options.skillCaster = caster;
    options.wrapPoolTemplate = [this](const std::string& tag, game::ObjPools::Template make) {
      return Counted(tag, std::move(make));
    };
    const game::GameRoot root = game::GameRoot::Build(Scene(), options);
    pools = root.pools;
    roster = root.roster;
    enemies = root.enemies;
    battle = root.battle;
    battle->OnBattleEnded.Add([this](game::BattleOutcome outcome) {
      ++endedCount;
      lastOutcome = outcome;
      endFrame = eng::Time::FrameCount();
    });
    return true;
  }

  // The party: the authored player templates p_001, p_002, ... at the given levels, owned by
  // the roster and all in the active party. These characters start with their primary skill
  // unlearned; each learns its first level, as on the character screen.
  void SetParty(const std::vector<int>& levels) {
    std::vector<std::shared_ptr<game::CharacterRuntime>> runtimes;
    std::vector<std::string> ids;
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto t = db.Get<game::CharacterStatTemplateSO>("player_p_00" + std::to_string(i + 1));
      ASSERT_NE(t, nullptr) << "player template " << i + 1;
      auto runtime = roster->CreateRuntimeFromTemplate(t);
      ASSERT_NE(runtime, nullptr);
      runtime->ResetToLevel(levels[i]);
      ASSERT_TRUE(runtime->TryUpgradePrimarySkillLevel()) << runtime->CharacterId();
      ids.push_back(runtime->CharacterId());
      runtimes.push_back(std::move(runtime));
    }
    roster->LoadOwnedCharactersFromSave(runtimes, static_cast<int32_t>(levels.size()), ids);
    party = roster->GetActivePartyCharacters(static_cast<int32_t>(levels.size()));
    ASSERT_EQ(party.size(), levels.size());
  }

  // A squad the enemy catalog generates for a size, at one level.
  void SetGeneratedSquad(int size, int level) {
    const game::EnemyTemplateList squad = enemies->GenerateSquad(size, nullptr, false);
    ASSERT_EQ(squad.size(), static_cast<size_t>(size));
    SetFoes(squad, level);
  }

  // A squad generated from one authored composition, at one level.
  void SetSquadByComposition(const std::string& compositionId, int level) {
    game::EnemyTemplateList squad;
    ASSERT_TRUE(enemies->TryGenerateSquadByCompositionId(compositionId, squad, nullptr))
        << compositionId;
    SetFoes(squad, level);
  }

  void SetFoesById(const std::vector<std::string>& characterIds, int level) {
    game::EnemyTemplateList squad;
    for (const auto& id : characterIds) {
      squad.push_back(enemies->GetById(id));
      ASSERT_NE(squad.back(), nullptr) << id;
    }
    SetFoes(squad, level);
  }

  // The party member's unit while it stands in the battle.
  game::CharacterBase* UnitOf(const std::shared_ptr<game::CharacterRuntime>& runtime) const {
    for (const auto& unit : battle->AllUnits())
      if (unit && unit->Character() && unit->Character()->Runtime() == runtime)
        return unit->Character();
    return nullptr;
  }

  void Step() {
    engine_->Step(kFrame);
    Observe();
  }
  void StepFor(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) Step();
  }
  // Steps until the battle is over or the limit of scaled seconds has passed.
  void RunToEnd(float limit) {
    const float start = eng::Time::Now();
    while (battle->IsBattleRunning() && eng::Time::Now() - start < limit) Step();
  }

  // Every runtime that stood in the battle, summons included, in the order first seen.
  std::vector<std::shared_ptr<game::CharacterRuntime>> Fighters() const {
    std::vector<std::shared_ptr<game::CharacterRuntime>> all = party;
    all.insert(all.end(), foes.begin(), foes.end());
    for (const auto& summon : summons)
      if (std::find(all.begin(), all.end(), summon) == all.end()) all.push_back(summon);
    return all;
  }

  int QueuedUnits(bool player) const {
    return pools->QueuedCount(player ? "PlayerCharacter" : "EnemyCharacter");
  }
  int UnitCopies(bool player) const { return unitCopies_[player ? 0 : 1]; }
  // Copies made so far of a view pool's template.
  int ViewCopies(const std::string& tag) const {
    const auto it = viewCopies_.find(tag);
    return it == viewCopies_.end() ? 0 : it->second;
  }
  const std::vector<eng::GameObject*>& UnitObjects() const { return unitObjects_; }

  eng::Scene& Scene() { return engine_->GetScene(); }

  // Declared first: the log and seed outlive the engine's teardown.
  eng::LogCapture log;

 private:
  eng::RandomScope random_;

 public:
  eng::AssetDatabase db;
  std::shared_ptr<game::CharacterStatTemplateSO> playerUnitTemplate;
  std::shared_ptr<game::CharacterStatTemplateSO> enemyUnitTemplate;
  game::ObjPools* pools = nullptr;
  game::PlayerManager* roster = nullptr;
  game::EnemyDatabase* enemies = nullptr;
  game::BattleManager* battle = nullptr;
  std::shared_ptr<CountingSkillCaster> caster;
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  std::vector<std::shared_ptr<game::CharacterRuntime>> foes;

  // What the frames showed.
  int endedCount = 0;
  game::BattleOutcome lastOutcome = game::BattleOutcome::None;
  int endFrame = -1;
  std::set<std::shared_ptr<game::CharacterRuntime>> fallen;     // seen dead in the battle
  std::set<std::shared_ptr<game::CharacterRuntime>> dissolved;  // seen in their death view
  std::set<const eng::GameObject*> dissolvedObjects;
  std::vector<std::shared_ptr<game::CharacterRuntime>> summons;
  int framesWithProjectile = 0;

 private:
  void SetFoes(const game::EnemyTemplateList& squad, int level) {
    foes.clear();
    for (const auto& t : squad) foes.push_back(game::EnemyDatabase::CreateRuntime(t, level));
    battle->SetEnemyCharacterList(foes);
  }

  // Counts the copies a pool makes; unit copies are also kept in creation order.
  game::ObjPools::Template Counted(std::string tag, game::ObjPools::Template make) {
    return [this, tag = std::move(tag), make = std::move(make)](eng::Scene& s, eng::Transform* p) {
      eng::GameObject* object = make(s, p);
      if (tag == "PlayerCharacter" || tag == "EnemyCharacter") {
        ++unitCopies_[tag == "PlayerCharacter" ? 0 : 1];
        unitObjects_.push_back(object);
      } else {
        ++viewCopies_[tag];
      }
      return object;
    };
  }

  void Observe() {
    if (Scene().FindFirst<game::SkillProjectileView>()) ++framesWithProjectile;
    for (const auto& unit : battle->AllUnits()) {
      const game::CharacterBase* character = unit ? unit->Character() : nullptr;
      if (!character || !character->Runtime()) continue;
      const auto& runtime = character->Runtime();
      if (unit->IsSummon() && std::find(summons.begin(), summons.end(), runtime) == summons.end())
        summons.push_back(runtime);
      if (unit->IsAlive()) continue;
      fallen.insert(runtime);
      const auto* death = character->GetGameObject().GetComponent<game::BattleUnitDeathView>();
      if (death && death->IsPlaying()) {
        dissolved.insert(runtime);
        dissolvedObjects.insert(&character->GetGameObject());
      }
    }
  }

  std::unique_ptr<eng::Engine> engine_;
  int unitCopies_[2] = {0, 0};
  std::map<std::string, int> viewCopies_;
  std::vector<eng::GameObject*> unitObjects_;
};

}  // namespace e2e
