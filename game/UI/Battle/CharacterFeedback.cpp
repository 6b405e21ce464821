/*
 * Plays the feedback of one battle unit on its sprite and lends it floating texts from a pool.
 * Components are looked up lazily, and the sprite's colour and local scale are cached as the rest
 * state that the effects return to. The flash and the telegraph each run as a routine with its own
 * handle, so starting one again replaces the earlier run while the two can overlap. Disabling the
 * object stops both and restores the rest state by hand. Damage texts share a small counter that
 * spreads quick successive hits over lanes and rows.
 */
#include "game/UI/Battle/CharacterFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Battle/BattleUnitDeathView.h"
#include "game/UI/Battle/DamagePopupRequest.h"
#include "game/UI/Battle/DamageTextPopup.h"

namespace game {

namespace {

constexpr const char* kTelegraphRootName = "SkillTelegraphRoot";
constexpr const char* kTelegraphSweepName = "Sweep";

}  // namespace

// Created on the first call and then shared by the telegraph sweeps of all units.
const std::shared_ptr<eng::Sprite>& CharacterFeedback::SharedWhiteSprite() {
  static std::shared_ptr<eng::Sprite> sprite;
  if (!sprite) {
    const std::shared_ptr<eng::Sprite> white = eng::Sprite::White();
    sprite = eng::Sprite::Create(white->GetTexture(), white->GetRect(), eng::Vector2{0.5f, 0.5f},
                                 100.0f, "CharacterBase_WhiteSprite");
  }
  return sprite;
}

void CharacterFeedback::Awake() {
  ResolveVisualComponents();
  // Needed even after the lookup above, which records the scale only for a renderer it found
  // itself and never records the colour.
  CacheOriginalSpriteColor();
}

void CharacterFeedback::OnDisable() {
  // Stopping comes first, because a stopped routine never reaches the restore at its own end; the
  // lines below do that work instead.
  StopFeedbackRoutines();
  if (eng::SpriteRenderer* sprite = characterSpriteRenderer.Get()) {
    sprite->SetColor(originalSpriteColor_);
    // The material path leaves the sprite colour alone, so its strength has to be cleared
    // separately.
    if (canUseMaterialHitFlash_) ApplyHitFlashStrength(0.0f);
  }
  ResetSkillTelegraphVisuals();
}

void CharacterFeedback::StopFeedbackRoutines() {
  if (flashRoutine_.IsRunning()) StopRoutine(flashRoutine_);
  flashRoutine_.Reset();
  if (telegraphRoutine_.IsRunning()) StopRoutine(telegraphRoutine_);
  telegraphRoutine_.Reset();
}

// ---------------------------------------------------------------- components

void CharacterFeedback::ResolveVisualComponents() {
  if (!characterSpriteRenderer) {
    // This search has to come before the telegraph is built, since the sweep is a child with a
    // SpriteRenderer of its own. The argument true includes inactive children.
    if (auto* found = GetGameObject().GetComponentInChildren<eng::SpriteRenderer>(true)) {
      characterSpriteRenderer = eng::Ref<eng::SpriteRenderer>(found);
      originalSpriteLocalScale_ = found->GetTransform().LocalScale();
    }
  }
  if (characterSpriteRenderer) EnsureSkillTelegraphVisuals();
}

void CharacterFeedback::ResolveBattleViewComponents() {
  if (!deathView)
    deathView = eng::Ref<BattleUnitDeathView>(GetGameObject().GetComponent<BattleUnitDeathView>());
}

void CharacterFeedback::CacheOriginalSpriteColor() {
  // Whatever colour and scale the sprite has at this moment becomes the rest state, so call this
  // only while no flash or telegraph is altering them.
  eng::SpriteRenderer* sprite = characterSpriteRenderer.Get();
  if (!sprite) return;
  originalSpriteColor_ = sprite->GetColor();
  originalSpriteLocalScale_ = sprite->GetTransform().LocalScale();
}

void CharacterFeedback::ApplyVisualFromTemplate(const CharacterStatTemplateSO* characterTemplate) {
  ResolveVisualComponents();
  ResolveBattleViewComponents();
  eng::SpriteRenderer* sprite = characterSpriteRenderer.Get();
  // Without a template the picture, the cached rest state and the flash mode all stay as they
  // were.
  if (!sprite || !characterTemplate) return;
  // A named portrait takes precedence over the icon, and a portrait that fails to load logs a
  // warning and keeps the current sprite instead of falling back to the icon.
  if (!characterTemplate->CharacterPortrait.empty()) {
    std::string error;
    if (auto portrait = eng::Sprite::Load(characterTemplate->CharacterPortrait, &error))
      sprite->SetSprite(std::move(portrait));
    else
      eng::Log::Warning("CharacterFeedback: " + error);
  } else if (iconSprite && !characterTemplate->Icon.empty()) {
    if (auto icon = iconSprite(characterTemplate->Icon)) {
      sprite->SetSprite(std::move(icon));
      // Sliced mode with an explicit size draws the icon iconWorldSize units square whatever the
      // sprite's own dimensions.
      sprite->SetDrawMode(eng::SpriteDrawMode::Sliced);
      sprite->SetSize({iconWorldSize, iconWorldSize});
    }
  }
  CacheOriginalSpriteColor();
  const auto& material = sprite->SharedMaterial();
  // The choice between material flash and colour tint is made only here, so a material swapped in
  // later needs another call before flashes take it into account.
  canUseMaterialHitFlash_ = material && !eng::Text::IsBlank(hitFlashStrengthProperty) &&
                            material->HasProperty(hitFlashStrengthProperty);
}

void CharacterFeedback::ResetBattleVisualState() {
  ResolveBattleViewComponents();
  if (BattleUnitDeathView* view = deathView.Get()) view->ResetToAliveState();
  ResetSkillTelegraphVisuals();
}

bool CharacterFeedback::IsDeathVisualPlaying() const {
  const BattleUnitDeathView* view = deathView.Get();
  return view && view->IsPlaying();
}

void CharacterFeedback::PlayDeathSequence() {
  ResolveBattleViewComponents();
  if (BattleUnitDeathView* view = deathView.Get()) view->PlayDeathSequence();
}

// ---------------------------------------------------------------- hit flash

void CharacterFeedback::PlayHitFlash() {
  ResolveVisualComponents();
  if (!enableHitFlash || !characterSpriteRenderer) return;
  // A second hit during a flash starts it over at the bright end; without the stop, two routines
  // would write the same sprite.
  if (flashRoutine_.IsRunning()) StopRoutine(flashRoutine_);
  flashRoutine_.Reset();
  flashRoutine_ = StartRoutine(HitFlashRoutine());
}

void CharacterFeedback::ApplyHitFlashStrength(float strength) {
  eng::SpriteRenderer* sprite = characterSpriteRenderer.Get();
  if (!sprite) return;
  // Per-renderer values only: units sharing a material flash independently.
  sprite->GetPropertyBlock(spritePropertyBlock_);
  spritePropertyBlock_.SetFloat(hitFlashStrengthProperty, std::clamp(strength, 0.0f, 1.0f));
  const auto& material = sprite->SharedMaterial();
  // The colour is optional: a material that has only the strength property still flashes, in
  // whatever colour it defines.
  if (!eng::Text::IsBlank(hitFlashColorProperty) && material &&
      material->HasProperty(hitFlashColorProperty))
    spritePropertyBlock_.SetColor(hitFlashColorProperty, hitFlashColor);
  sprite->SetPropertyBlock(spritePropertyBlock_);
}

eng::Routine CharacterFeedback::HitFlashRoutine() {
  // The floor keeps the divisions below away from zero when the configured duration is zero or
  // negative.
  const float duration = std::max(hitFlashDuration, 0.01f);
  float elapsed = 0.0f;
  if (canUseMaterialHitFlash_) {
    while (elapsed < duration) {
      // Time is added before the strength is set, so the first visible value is already below 1.
      // With a duration of 0.08 and frames of 0.02 the strengths are 0.75, 0.5, 0.25 and 0.
      elapsed += eng::Time::DeltaTime();
      ApplyHitFlashStrength(1.0f - std::min(elapsed / duration, 1.0f));
      co_await eng::NextFrame{};
    }
    ApplyHitFlashStrength(0.0f);
  } else {
    const eng::Color white = eng::Color::White();
    // The renderer is fetched anew at each use, because it may be gone after a wait.
    if (auto* sprite = characterSpriteRenderer.Get()) sprite->SetColor(white);
    while (elapsed < duration) {
      elapsed += eng::Time::DeltaTime();
      const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
      const eng::Color rest = originalSpriteColor_;
      if (auto* sprite = characterSpriteRenderer.Get())
        sprite->SetColor(
            eng::Color(white.r + (rest.r - white.r) * t, white.g + (rest.g - white.g) * t,
                       white.b + (rest.b - white.b) * t, white.a + (rest.a - white.a) * t));
      co_await eng::NextFrame{};
    }
    if (auto* sprite = characterSpriteRenderer.Get()) sprite->SetColor(originalSpriteColor_);
  }
  flashRoutine_.Reset();
}

// ---------------------------------------------------------------- damage popup

int32_t CharacterFeedback::AllocateDamagePopupSequence() {
  const float now = eng::Time::Now();
  // The window is measured from the previous popup and not from the first of the series, so steady
  // hits keep counting. With 0.3, popups at 10.0, 10.2 and 10.4 get 0, 1 and 2, and one at 10.8
  // starts again at 0.
  const int32_t sequence = now - lastDamagePopupTime_ > std::max(damagePopupRecentWindow, 0.01f)
                               ? 0
                               : recentDamagePopupCount_;
  lastDamagePopupTime_ = now;
  recentDamagePopupCount_ = sequence + 1;
  return sequence;
}

CharacterFeedback::PopupLane CharacterFeedback::GetDamagePopupLane(int32_t sequence) {
  // |sequence| without overflow at the lowest value.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(sequence));
  // Successive popups go centre, left, right, then centre again. The lane's numeric value of 0, -1
  // or 1 doubles as the sign of the sideways offsets.
  switch (magnitude % 3) {
    case 1:
      return PopupLane::Left;
    case 2:
      return PopupLane::Right;
    default:
      return PopupLane::Center;
  }
}

eng::Vector3 CharacterFeedback::GetDamagePopupStartOffset(int32_t sequence) const {
  const float lane = static_cast<float>(GetDamagePopupLane(sequence));
  // Integer division raises the row after every three popups. With the default spacing, sequence 4
  // is in the left lane of row 1 and starts at (-0.22, 0.12).
  const float row = static_cast<float>(sequence / 3);
  return {lane * std::max(damagePopupHorizontalSpread, 0.0f),
          row * std::max(damagePopupStackYOffset, 0.0f), 0.0f};
}

eng::Vector3 CharacterFeedback::GetDamagePopupMoveOffset(DamagePopupType type,
                                                         int32_t sequence) const {
  const float lane = static_cast<float>(GetDamagePopupLane(sequence));
  // Critical hits rise further and dodges less than ordinary damage. A critical hit with sequence
  // 4 moves by (-0.28, 1.15) with the defaults.
  const float rise = type == DamagePopupType::CriticalDamage ? 1.15f
                     : type == DamagePopupType::Dodge        ? 0.85f
                                                             : 1.0f;
  return {lane * std::max(damagePopupHorizontalMove, 0.0f),
          rise * std::max(damagePopupVerticalMove, 0.01f), 0.0f};
}

eng::Vector3 CharacterFeedback::GetDamagePopupBasePosition() const {
  // The centre of the sprite's bounds follows the drawn body; the object's own position serves
  // only when there is no sprite renderer.
  if (const eng::SpriteRenderer* sprite = characterSpriteRenderer.Get())
    return sprite->GetBounds().center + damagePopupOffset;
  return GetTransform().Position() + damagePopupOffset;
}

std::string CharacterFeedback::DamagePopupContent(const DamageResult& result) {
  if (result.IsDodged) return "闪避";
  // Exact halves go to the even neighbour, so 12.5 shows as 12 and 13.5 as 14.
  return std::to_string(eng::Mathf::RoundHalfEvenToInt(static_cast<double>(result.FinalDamage)));
}

DamagePopupRequest CharacterFeedback::BuildDamagePopupRequest(const DamageResult& result) {
  // Taken once and used for both offsets, so that a popup drifts towards the side it started on.
  // Each call uses up a number.
  const int32_t sequence = AllocateDamagePopupSequence();
  const DamagePopupType type = result.PopupType();
  DamagePopupRequest request;
  request.Content = DamagePopupContent(result);
  request.PopupType = type;
  request.WorldPosition = GetDamagePopupBasePosition() + GetDamagePopupStartOffset(sequence);
  request.MoveOffset = GetDamagePopupMoveOffset(type, sequence);
  return request;
}

void CharacterFeedback::ShowDamagePopup(const DamageResult& result) {
  if (!result.ShouldShowPopup()) return;
  ObjPools* pools = this->pools.Get();
  if (!pools || eng::Text::IsBlank(damagePopupPoolTag)) return;
  ResolveVisualComponents();
  eng::GameObject* object = pools->GetPooledObject(damagePopupPoolTag);
  if (!object) return;
  auto* popup = object->GetComponent<DamageTextPopup>();
  if (!popup) {
    // An object without the popup component is of no use here and goes straight back, so that the
    // pool does not lose it.
    pools->ReturnToPool(damagePopupPoolTag, object);
    return;
  }
  // Detached from the parent it had, so the text moves independently of it.
  object->GetTransform().SetParent(nullptr, true);
  popup->pools = this->pools;
  // The request is built last, after every early return, so a hit that shows no text does not use
  // up a lane.
  popup->Play(BuildDamagePopupRequest(result));
}

// ---------------------------------------------------------------- skill telegraph

float CharacterFeedback::TelegraphDurationFor(bool hasPrimarySkill, float windupTime) const {
  if (!enableSkillTelegraph) return 0.0f;
  const float duration = std::max(skillTelegraphDuration, 0.01f);
  if (!hasPrimarySkill) return duration;
  // The wind-up can shorten the telegraph but not lengthen it. With the default 0.28, a wind-up of
  // 0.2 gives 0.2 and a wind-up of 1 gives 0.28; a wind-up of zero or less counts as none given.
  if (windupTime > 0.0f) return std::max(std::min(windupTime, duration), 0.01f);
  return duration;
}

float CharacterFeedback::GetSkillTelegraphDuration() const {
  const auto* unit = GetGameObject().GetComponent<CharacterBase>();
  // A unit without a primary skill, or an object without a CharacterBase, gets the configured
  // duration.
  const bool hasSkill = unit && unit->primarySkill;
  return TelegraphDurationFor(hasSkill, hasSkill ? unit->primarySkillData.windupTime : 0.0f);
}

eng::GameObject* CharacterFeedback::TelegraphRoot() const {
  eng::Transform* root = skillTelegraphRoot_.Get();
  return root ? &root->GetGameObject() : nullptr;
}

bool CharacterFeedback::EnsureSkillTelegraphVisuals() {
  eng::SpriteRenderer* sprite = characterSpriteRenderer.Get();
  if (!sprite) return false;
  eng::GameObject& spriteObject = sprite->GetGameObject();
  eng::Scene& scene = spriteObject.GetScene();
  if (!skillTelegraphRoot_) {
    // Looking the child up by name first reuses one that already exists instead of stacking a
    // second under the sprite.
    eng::GameObject* root = spriteObject.FindChild(kTelegraphRootName);
    if (!root) {
      root = &scene.CreateObject(kTelegraphRootName, spriteObject);
      root->GetTransform().SetLocalPosition(eng::Vector3::Zero());
    }
    skillTelegraphRoot_ = eng::Ref<eng::Transform>(&root->GetTransform());
  }
  if (!skillTelegraphSweepRenderer_) {
    eng::GameObject& root = skillTelegraphRoot_->GetGameObject();
    eng::GameObject* sweep = root.FindChild(kTelegraphSweepName);
    if (!sweep) sweep = &scene.CreateObject(kTelegraphSweepName, root);
    eng::SpriteRenderer& renderer = sweep->GetOrAddComponent<eng::SpriteRenderer>();
    renderer.SetSprite(SharedWhiteSprite());
    renderer.SetColor(eng::Color::Clear());
    // Kept off and fully transparent until a telegraph runs, so building it early shows nothing.
    renderer.SetEnabled(false);
    renderer.SetMaskInteraction(eng::SpriteMaskInteraction::None);
    renderer.SetSortingLayerName(sprite->SortingLayerName());
    // Places the sweep above the unit's own sprite. Layer and order are copied when the sweep is
    // set up, so later changes to the sprite's sorting do not carry over.
    renderer.SetSortingOrder(sprite->SortingOrder() + 2);
    skillTelegraphSweepRenderer_ = eng::Ref<eng::SpriteRenderer>(&renderer);
  }
  return true;
}

void CharacterFeedback::ResetSkillTelegraphVisuals() {
  if (eng::SpriteRenderer* sweep = skillTelegraphSweepRenderer_.Get()) {
    sweep->SetEnabled(false);
    sweep->SetColor(eng::Color::Clear());
  }
  if (eng::Transform* root = skillTelegraphRoot_.Get())
    root->SetLocalPosition(eng::Vector3::Zero());
  // Undoes the swelling from the cached scale, which therefore has to be valid before any reset.
  if (eng::SpriteRenderer* sprite = characterSpriteRenderer.Get())
    sprite->GetTransform().SetLocalScale(originalSpriteLocalScale_);
}

void CharacterFeedback::PlayPrimarySkillTelegraph() {
  PlaySkillTelegraph(GetSkillTelegraphDuration());
}

void CharacterFeedback::PlaySkillTelegraph(float duration) {
  // A duration of zero is also what TelegraphDurationFor returns when telegraphs are switched off.
  if (duration <= 0.0f || !enableSkillTelegraph) return;
  ResolveVisualComponents();
  if (!characterSpriteRenderer || !EnsureSkillTelegraphVisuals()) return;
  if (telegraphRoutine_.IsRunning()) StopRoutine(telegraphRoutine_);
  telegraphRoutine_.Reset();
  telegraphRoutine_ = StartRoutine(SkillTelegraphRoutine(duration));
}

void CharacterFeedback::DebugPlaySkillTelegraph() {
  ResolveVisualComponents();
  PlaySkillTelegraph(GetSkillTelegraphDuration());
}

eng::Routine CharacterFeedback::SkillTelegraphRoutine(float duration) {
  const float total = std::max(duration, 0.01f);
  eng::SpriteRenderer* sprite = characterSpriteRenderer.Get();
  eng::Vector2 size{1.0f, 1.0f};
  if (sprite && sprite->GetSprite()) {
    // The sprite's own size is used, without the transform's scale, because the sweep hangs under
    // the sprite object and inherits that scale.
    const eng::Vector2 bounds = sprite->GetSprite()->BoundsSize();
    size = {std::max(bounds.x, 0.1f), std::max(bounds.y, 0.1f)};
  }
  const float band =
      std::max(size.y * std::clamp(skillTelegraphSweepHeightNormalized, 0.05f, 1.0f), 0.05f);
  // Start and end lie half a band beyond the sprite's edges, so the band enters and leaves
  // completely. For a height of 1 and the default band of 0.26 it travels from -0.63 to 0.63.
  const float y0 = -size.y / 2.0f - band / 2.0f;
  const float y1 = size.y / 2.0f + band / 2.0f;
  if (eng::SpriteRenderer* sweep = skillTelegraphSweepRenderer_.Get()) {
    sweep->SetDrawMode(eng::SpriteDrawMode::Sliced);
    sweep->SetSize(
        {std::max(size.x * std::max(skillTelegraphSweepWidthMultiplier, 1.0f), 0.1f), band});
    sweep->SetEnabled(true);
  }
  // Taken from the cache and not from the transform, so a telegraph that interrupts another does
  // not add to a half-finished swelling.
  const eng::Vector3 rest = originalSpriteLocalScale_;
  const eng::Vector3 swollen = rest * (1.0f + std::max(skillTelegraphScaleBoost, 0.0f));
  float elapsed = 0.0f;
  while (elapsed < total) {
    elapsed += eng::Time::DeltaTime();
    const float t = std::clamp(elapsed / total, 0.0f, 1.0f);
    // Rises from 0 to 1 at half time and falls back to 0, so the band's alpha and the swelling
    // both begin and end at rest. With the default boost the sprite peaks at 1.05 times its scale.
    const float pulse = std::sin(eng::Mathf::kPi * t);
    if (eng::Transform* root = skillTelegraphRoot_.Get())
      root->SetLocalPosition({0.0f, y0 + (y1 - y0) * t, 0.0f});
    if (eng::SpriteRenderer* sweep = skillTelegraphSweepRenderer_.Get())
      sweep->SetColor(skillTelegraphSweepColor.WithAlpha(skillTelegraphSweepColor.a * pulse));
    if (eng::SpriteRenderer* unitSprite = characterSpriteRenderer.Get())
      unitSprite->GetTransform().SetLocalScale(rest + (swollen - rest) * pulse);
    co_await eng::NextFrame{};
  }
  ResetSkillTelegraphVisuals();
  telegraphRoutine_.Reset();
}

}  // namespace game
