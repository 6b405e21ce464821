/*
 * Plays one damage text at a time on a reusable object. Play applies the style for the request's
 * kind, places the text and starts PlayRoutine, which moves and fades it frame by frame and at the
 * end returns the object to its pool or hides it. The colour, scale, duration and offset that Play
 * stores are what the routine reads. Playing again stops a run in progress first.
 */
#include "game/UI/Battle/DamageTextPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Pools/ObjPools.h"

namespace game {

std::vector<DamagePopupStyleEntry> DamageTextPopup::DefaultStyles() {
  return {
      {DamagePopupType::NormalDamage, eng::Color(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 1.0f},
      {DamagePopupType::CriticalDamage, eng::Color(1.0f, 0.0f, 0.0f, 1.0f), 1.35f, 1.1f},
      {DamagePopupType::Dodge, eng::Color(0.75f, 0.95f, 1.0f, 1.0f), 1.15f, 0.9f},
  };
}

void DamageTextPopup::Awake() { EnsureInitialized(); }

void DamageTextPopup::EnsureInitialized() {
  // Also from Play: a popup built inactive by its pool has not woken yet when first played.
  if (initialized_) return;
  // The base scale must be read once, before Play multiplies it. Read again after a critical hit,
  // 1.35 would be taken as the base and later popups would keep growing.
  initialized_ = true;
  EnsureDefaultStyles();
  if (!text)
    text = eng::Ref<eng::TextLabel>(GetGameObject().GetComponentInChildren<eng::TextLabel>(true));
  if (text) baseColor_ = text->GetColor();
  baseScale_ = GetTransform().LocalScale();
  activeDuration_ = std::max(0.01f, duration);
}

// Switching the object off midway ends the run and undoes the style's scale, so the next use
// starts from the base size.
void DamageTextPopup::OnDisable() {
  if (playRoutine_.IsRunning()) StopRoutine(playRoutine_);
  playRoutine_.Reset();
  GetTransform().SetLocalScale(baseScale_);
}

void DamageTextPopup::EnsureDefaultStyles() {
  if (styles.empty()) styles = DefaultStyles();
}

std::optional<DamagePopupStyleEntry> DamageTextPopup::GetStyle(DamagePopupType popupType) {
  EnsureDefaultStyles();
  for (const auto& style : styles)
    if (style.popupType == popupType) return style;
  for (const auto& style : styles)
    if (style.popupType == DamagePopupType::NormalDamage) return style;
  return std::nullopt;
}

void DamageTextPopup::Play(const DamagePopupRequest& request) {
  EnsureInitialized();
  if (!text) return;
  EnsureDefaultStyles();
  if (playRoutine_.IsRunning()) StopRoutine(playRoutine_);
  playRoutine_.Reset();
  const std::optional<DamagePopupStyleEntry> style = GetStyle(request.PopupType);
  // 0.0001 is a squared length: an offset of 0.01 or shorter counts as none and moveOffset is
  // used.
  activeMoveOffset_ = request.MoveOffset.SqrMagnitude() > 0.0001f ? request.MoveOffset : moveOffset;
  GetTransform().SetPosition(request.WorldPosition);
  GetTransform().SetLocalScale(baseScale_ * std::max(0.1f, style ? style->scaleMultiplier : 1.0f));
  text->SetText(request.Content);
  for (const auto& copy : outline)
    if (eng::TextLabel* label = copy.Get()) label->SetText(request.Content);
  float factor = 1.0f;
  if (style) {
    baseColor_ = style->color;
    factor = style->durationMultiplier;
  }
  // With the default 0.8 s a critical hit lasts 0.88 s and a dodge 0.72 s. The floor keeps the
  // division in PlayRoutine valid.
  activeDuration_ = std::max(0.01f, duration * factor);
  SetAlpha(1.0f);
  GetGameObject().SetActive(true);
  playRoutine_ = StartRoutine(PlayRoutine(request.WorldPosition));
}

void DamageTextPopup::SetAlpha(float alpha) {
  if (!text) return;
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  text->SetColor(baseColor_.WithAlpha(a));
  for (const auto& copy : outline)
    if (eng::TextLabel* label = copy.Get())
      label->SetColor(outlineColor.WithAlpha(outlineColor.a * a));
}

eng::Routine DamageTextPopup::PlayRoutine(eng::Vector3 startWorldPosition) {
  float elapsed = 0.0f;
  while (elapsed < activeDuration_) {
    // Time is added before drawing, so the last pass is drawn at exactly t = 1.
    elapsed += eng::Time::DeltaTime();
    const float t =
        activeDuration_ > 0.0f ? std::clamp(elapsed / activeDuration_, 0.0f, 1.0f) : 1.0f;
    const float rise = moveCurve.KeyCount() > 0 ? moveCurve.Evaluate(t) : t;
    const float alpha = fadeCurve.KeyCount() > 0 ? fadeCurve.Evaluate(t) : 1.0f - t;
    GetTransform().SetPosition(startWorldPosition + activeMoveOffset_ * rise);
    SetAlpha(alpha);
    co_await eng::NextFrame{};
  }
  SetAlpha(0.0f);
  GetTransform().SetLocalScale(baseScale_);
  // Cleared before the object is hidden, since OnDisable would otherwise find this routine running
  // and stop it from within itself.
  playRoutine_.Reset();
  if (ObjPools* pool = pools.Get())
    pool->ReturnToPool(poolTag, &GetGameObject());
  else
    GetGameObject().SetActive(false);
}

}  // namespace game
