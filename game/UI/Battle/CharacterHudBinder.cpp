/*
 * Keeps a health and mana view attached to a unit and refreshes it each frame. Initialize binds
 * the unit and obtains a view once, and LateUpdate then copies position and bar fractions into it.
 * Hiding switches off both the binder and the view, and a later Initialize turns them on again.
 */
#include "game/UI/Battle/CharacterHudBinder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterStats.h"
#include "game/UI/Battle/CharacterHudView.h"

namespace game {

void CharacterHudBinder::Initialize(CharacterBase& target, const CharacterHudTemplate& hudTemplate,
                                    eng::Vector3 offset, eng::Camera* camera) {
  targetCharacter = eng::Ref<CharacterBase>(&target);
  worldOffset = offset;
  targetCamera = eng::Ref<eng::Camera>(camera ? camera : eng::Camera::Main());
  SetEnabled(true);
  // A binder that still has its view reuses it, so a pooled unit does not gain a second set of
  // bars.
  if (!hudView) {
    eng::GameObject& unit = target.GetGameObject();
    CharacterHudView* view = nullptr;
    if (hudTemplate) {
      if (eng::GameObject* made = hudTemplate(GetScene(), &unit.GetTransform())) {
        view = made->GetComponent<CharacterHudView>();
        if (!view) view = made->GetComponentInChildren<CharacterHudView>(true);
      }
    }
    // Used when there is no template, or when it yields no object with a view on it or its
    // children.
    if (!view) view = &CharacterHudView::BuildDefault(GetScene(), unit);
    hudView = eng::Ref<CharacterHudView>(view);
  }
  if (CharacterHudView* view = hudView.Get()) {
    view->GetGameObject().SetActive(true);
    view->GetTransform().SetLocalPosition(offset);
  }
}

void CharacterHudBinder::SetHudVisible(bool visible) {
  SetEnabled(visible);
  if (CharacterHudView* view = hudView.Get()) view->GetGameObject().SetActive(visible);
}

float CharacterHudBinder::HealthFraction(const CharacterStats& stats) {
  // The floor of 1 prevents division by zero; 50 of 200 gives 0.25. The result is not clamped
  // here.
  return stats.CurrentHealth / std::max(stats.MaxHealth.GetValue(), 1.f);
}

float CharacterHudBinder::ManaFraction(const CharacterStats& stats) {
  const float max = std::max(stats.MaxMana.GetValue(), 0.f);
  // A unit without mana shows an empty bar.
  return max > 0.f ? stats.CurrentMana / max : 0.f;
}

void CharacterHudBinder::LateUpdate() {
  CharacterBase* target = targetCharacter.Get();
  CharacterHudView* view = hudView.Get();
  if (!target || !target->Stats() || !view) return;
  eng::Transform& bars = view->GetTransform();
  // Setting the world position each frame keeps the offset unaffected by the unit's rotation and
  // scale.
  bars.SetPosition(target->GetTransform().Position() + worldOffset);
  // The view hangs under the unit; it stays level while the unit lunges or reels.
  if (bars.EulerZ() != 0) bars.SetEulerZ(0);
  if (alwaysFaceCamera && !targetCamera) targetCamera = eng::Ref<eng::Camera>(eng::Camera::Main());
  view->SetBars(HealthFraction(*target->Stats()), ManaFraction(*target->Stats()), true);
}

}  // namespace game
