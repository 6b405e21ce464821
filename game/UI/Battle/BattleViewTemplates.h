#pragma once

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

// Plain scene object templates for the battle view pools ("DamageText", "BulletTracer",
// "HitImpact"), usable as pool factories where no authored template exists.
class BattleViewTemplates {
 public:
  static constexpr float kDamageTextFontSize = 56.0f;

  // A world-space canvas with one centred label over a dark outline and a DamageTextPopup.
  static eng::GameObject* MakeDamageText(eng::Scene& scene, eng::Transform* parent);
  // A thin bright bar (its length along x) with a short trail.
  static eng::GameObject* MakeBulletTracer(eng::Scene& scene, eng::Transform* parent);
  // A small bright square.
  static eng::GameObject* MakeHitImpact(eng::Scene& scene, eng::Transform* parent);
};

}  // namespace game
