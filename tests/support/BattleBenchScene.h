#pragma once

// Header-only so that benchmarks (which do not link the test support) can share it.

#include <memory>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameRoot.h"

namespace battlebench {

// The enemy team sizes the battle benchmarks fight four against; cost per unit should stay flat.
inline constexpr int kEnemyCounts[] = {6, 12, 24, 48};

// A headless engine holding the scene a whole battle needs, built by the game's root: pools of 4
// player units and `enemyUnits` enemy units (all built on one unit template), a roster, a grid
// origin and the battle manager wired to it, without views. The manager's settings are left to
// the caller.
class BattleBenchScene {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit BattleBenchScene(std::shared_ptr<game::CharacterStatTemplateSO> unitTemplate,
                            int enemyUnits = 6)
      : engine_(std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>())) {
    const auto factory = [unitTemplate = std::move(unitTemplate)](
                             eng::Scene& s, eng::Transform* parent) -> eng::GameObject* {
      auto& obj = s.CreateObject("Unit", parent);
      obj.AddComponent<game::CharacterBase>(unitTemplate);
      return &obj;
    };
    game::GameRootOptions options{.ui = false,
                                  .audio = false,
                                  .resources = false,
                                  .enemies = false,
                                  .inventory = false,
                                  .base = false,
                                  .battleViews = false};
    options.playerUnit = options.enemyUnit = factory;
    options.enemyUnitCount = enemyUnits;
    const game::GameRoot root = game::GameRoot::Build(engine_->GetScene(), options);
    roster_ = root.roster;
    manager_ = root.battle;
  }

  game::BattleManager& Manager() { return *manager_; }
  game::PlayerManager& Roster() { return *roster_; }

  // One battle from preparation to its outcome at 60 frames per simulated second; returns the
  // simulated seconds.
  float Fight(const std::vector<std::shared_ptr<game::CharacterRuntime>>& party,
              const std::vector<std::shared_ptr<game::CharacterRuntime>>& enemies) {
    roster_->playerCharacterList = party;
    roster_->activePartyCharacterIds.clear();
    manager_->SetEnemyCharacterList(enemies);
    manager_->StartBattle();
    const double start = eng::Time::NowPrecise();
    while (manager_->IsBattleRunning()) engine_->Step(kFrame);
    return static_cast<float>(eng::Time::NowPrecise() - start);
  }

  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
  }

  int LiveObjects() const { return engine_->GetScene().ObjectCount(); }

 private:
  std::unique_ptr<eng::Engine> engine_;
  game::PlayerManager* roster_ = nullptr;
  game::BattleManager* manager_ = nullptr;
};

}  // namespace battlebench
