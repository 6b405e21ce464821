#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace game {

class BattleManager;

class SkillProjectileStyleSO;

// The visible flight of one skill projectile: waits out its launch delay, flies along the
// style's travel and arc curves, shows an impact, calls back once and removes itself. A
// projectile launched during a battle is dropped without landing once that battle is over.
class SkillProjectileView : public eng::Component {
 public:
  // Null without a style; otherwise a new root object of the scene carrying the view. Launched
  // while `battle` runs, it belongs to that battle.
  static SkillProjectileView* Spawn(eng::Scene& scene,
                                    std::shared_ptr<const SkillProjectileStyleSO> style,
                                    eng::Vector3 start, eng::Vector3 target,
                                    std::function<void()> onImpact, float launchDelay = 0.0f,
                                    BattleManager* battle = nullptr);
  // Makes the battle's skill launches fly through this view, in the battle's scene.
  static void InstallAsLauncher(BattleManager& battle);

  void Initialize(std::shared_ptr<const SkillProjectileStyleSO> projectileStyle, eng::Vector3 start,
                  eng::Vector3 target, std::function<void()> onImpact, float delay,
                  BattleManager* battle = nullptr);
  void Update() override;

  float FlightDuration() const { return flightDuration_; }
  bool VisualBuilt() const { return visualBuilt_; }
  bool BoundToBattle() const { return boundToBattle_; }

  static const std::shared_ptr<eng::Sprite>& GetSharedWhiteSprite();
  // The curve's value at `time`, or `fallback` for a curve without keys.
  static float EvaluateCurve(const eng::AnimationCurve* curve, float time, float fallback);

 private:
  void BuildProjectileVisual();
  void BuildFallbackVisual();
  void SpawnImpact();
  std::shared_ptr<eng::Sprite> BodySprite() const;
  // Removes the view without landing (its battle is over).
  void Drop();

  std::function<void()> impactCallback_;
  eng::Ref<BattleManager> battle_;
  std::shared_ptr<const SkillProjectileStyleSO> style_;
  eng::Vector3 startPosition_{};
  eng::Vector3 targetPosition_{};
  eng::Vector3 lastPosition_{};
  float flightDuration_ = 0.0f;
  float launchDelay_ = 0.0f;
  float elapsed_ = 0.0f;
  bool initialized_ = false;
  bool visualBuilt_ = false;
  bool boundToBattle_ = false;
  uint64_t battleSerial_ = 0;
};

}  // namespace game
