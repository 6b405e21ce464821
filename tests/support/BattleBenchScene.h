#pragma once

// Header-only so that benchmarks (which do not link the test support) can share it.

#include <memory>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Pools/ObjPools.h"

namespace battlebench {

// A headless engine holding the scene a whole battle needs: pools of 4 player and 6 enemy units
// (all built on one unit template), a roster, a grid origin and the battle manager wired to it.
// The manager's settings are left to the caller.
class BattleBenchScene {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit BattleBenchScene(std::shared_ptr<game::CharacterStatTemplateSO> unitTemplate)
      : engine_(std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>())) {
    eng::Scene& scene = engine_->GetScene();
    const auto factory = [unitTemplate = std::move(unitTemplate)](
                             eng::Scene& s, eng::Transform* parent) -> eng::GameObject* {
      auto& obj = s.CreateObject("Unit", parent);
      obj.AddComponent<game::CharacterBase>(unitTemplate);
      return &obj;
    };
    std::vector<game::ObjPools::Pool> pools{{"PlayerCharacter", factory, 4},
                                            {"EnemyCharacter", factory, 6}};
    scene.CreateObject("Pools").AddComponent<game::ObjPools>(pools);
    roster_ = &scene.CreateObject("Roster").AddComponent<game::PlayerManager>();
    auto& origin = scene.CreateObject("GridOrigin");
    manager_ = &scene.CreateObject("Battle").AddComponent<game::BattleManager>();
    manager_->battleGridOrigin = eng::Ref<eng::Transform>(&origin.GetTransform());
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
