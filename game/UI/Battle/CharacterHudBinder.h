#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/Battle/BattleHudBinderBase.h"
#include "game/UI/Battle/HudVisibilityControl.h"

namespace eng {
class Camera;
}

namespace game {

class CharacterBase;
class CharacterStats;
class CharacterHudView;

// Keeps a unit's bar view over it and fills the bars from its stats late in every frame. The
// view is made at the first initialisation (from the template, else the built-in one) and stays
// on the pooled unit between battles. In this 2D world every view already faces the camera; it
// is kept level (unturned) whatever the unit's tilt.
class CharacterHudBinder : public BattleHudBinderBase, public HudVisibilityControl {
 public:
  eng::Ref<CharacterBase> targetCharacter;
  eng::Ref<CharacterHudView> hudView;
  eng::Vector3 worldOffset{0, 1.6f, 0};
  bool alwaysFaceCamera = true;
  eng::Ref<eng::Camera> targetCamera;

  void Initialize(CharacterBase& target, const CharacterHudTemplate& hudTemplate,
                  eng::Vector3 offset, eng::Camera* camera);
  void InitializeForUnit(CharacterBase& unit, const CharacterHudTemplate& hudTemplate,
                         eng::Vector3 offset, eng::Camera* camera) override {
    Initialize(unit, hudTemplate, offset, camera);
  }
  void SetHudVisible(bool visible) override;

  // Health over max(MaxHealth, 1); mana over MaxMana when above 0, else 0.
  static float HealthFraction(const CharacterStats& stats);
  static float ManaFraction(const CharacterStats& stats);

  void LateUpdate() override;
};

}  // namespace game
