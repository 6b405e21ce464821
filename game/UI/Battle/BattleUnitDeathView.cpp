/*
 * Fades a unit's sprites out by driving a dissolve amount from 0 to 1 in a routine, with the
 * unit's HUD hidden meanwhile. ResetToAliveState is the one way back: it stops the routine and
 * restores sprites, dissolve amount and HUD. It runs on waking and on disabling, so a reused unit
 * starts out whole.
 */
#include "game/UI/Battle/BattleUnitDeathView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleUnitMotionBase.h"
#include "game/UI/Battle/HudVisibilityControl.h"

namespace game {

void BattleUnitDeathView::Awake() { ResetToAliveState(); }

void BattleUnitDeathView::OnDisable() { ResetToAliveState(); }

void BattleUnitDeathView::PlayDeathSequence() {
  if (!IsActiveAndEnabled() || isPlaying_ || dissolveRenderers.empty()) return;
  // Cancels a running lunge or knock-back, so the unit dissolves at its rest pose.
  if (auto* motion = GetGameObject().GetComponent<BattleUnitMotionBase>()) motion->SnapToOrigin();
  SetHudVisible(false);
  dissolveRoutine_ = StartRoutine(PlayDissolveRoutine());
}

void BattleUnitDeathView::ResetToAliveState() {
  // The routine has to stop before the values are restored, or its next frame would write a
  // dissolve amount over them.
  if (dissolveRoutine_.IsRunning()) StopRoutine(dissolveRoutine_);
  dissolveRoutine_.Reset();
  isPlaying_ = false;
  SetRenderersEnabled(true);
  ApplyDissolveToAll(0.0f);
  SetHudVisible(true);
}

eng::Routine BattleUnitDeathView::PlayDissolveRoutine() {
  isPlaying_ = true;
  SetRenderersEnabled(true);
  ApplyDissolveToAll(0.0f);
  if (dissolveDelay > 0.0f) co_await eng::WaitForSeconds{dissolveDelay};
  // The floor keeps the division below valid. With 0.38 seconds, 0.19 elapsed gives an amount of
  // 0.5.
  const float duration = std::max(0.01f, dissolveDuration);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += eng::Time::DeltaTime();
    ApplyDissolveToAll(std::clamp(elapsed / duration, 0.0f, 1.0f));
    co_await eng::NextFrame{};
  }
  ApplyDissolveToAll(1.0f);
  // The sprites stay off and the HUD stays hidden after the end, until ResetToAliveState is
  // called.
  SetRenderersEnabled(false);
  dissolveRoutine_.Reset();
  isPlaying_ = false;
}

void BattleUnitDeathView::SetRenderersEnabled(bool value) {
  for (const auto& renderer : dissolveRenderers)
    if (renderer) renderer->SetEnabled(value);
}

void BattleUnitDeathView::ApplyDissolveToAll(float amount) {
  for (const auto& renderer : dissolveRenderers)
    if (renderer) ApplyDissolve(*renderer, amount);
}

void BattleUnitDeathView::ApplyDissolve(eng::SpriteRenderer& renderer, float amount) {
  // Read-modify-write keeps the renderer's other values (the hit flash) in place.
  renderer.GetPropertyBlock(propertyBlock_);
  propertyBlock_.SetFloat(dissolveAmountProperty, std::clamp(amount, 0.0f, 1.0f));
  propertyBlock_.SetFloat(dissolveEdgeWidthProperty, std::max(0.0001f, dissolveEdgeWidth));
  propertyBlock_.SetColor(dissolveEdgeColorProperty, dissolveEdgeColor);
  propertyBlock_.SetFloat(dissolveNoiseScaleProperty, std::max(0.0f, dissolveNoiseScale));
  renderer.SetPropertyBlock(propertyBlock_);
}

void BattleUnitDeathView::SetHudVisible(bool visible) {
  // A missing binder, or one without this interface, makes the cast null and is left alone.
  if (auto* control = dynamic_cast<HudVisibilityControl*>(hudBinder.Get()))
    control->SetHudVisible(visible);
}

}  // namespace game
