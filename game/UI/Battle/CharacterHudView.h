#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Image;
class Scene;
}  // namespace eng

namespace game {

// A unit's health and mana bars: two filled images and the object holding the mana bar.
class CharacterHudView : public eng::Component {
 public:
  eng::Ref<eng::Image> hpFillImage;
  eng::Ref<eng::Image> mpFillImage;
  eng::Ref<eng::GameObject> manaRoot;

  void Configure(eng::Image* hpFill, eng::Image* mpFill, eng::GameObject* mana);
  // Fractions are clamped to 0..1 (NaN reads 0); absent parts are skipped.
  void SetBars(float hp01, float mp01, bool showMana);

  // The built-in view: a small world-space canvas ("CharacterHud", 140 x 28 at scale 0.01) with a
  // green health bar over a blue mana bar.
  static CharacterHudView& BuildDefault(eng::Scene& scene, eng::GameObject& parent);
};

}  // namespace game
