#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector3.h"
#include "engine/draw/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Characters/CharacterFeedbackBase.h"
#include "game/Common/DamageResult.h"

namespace eng {
class GameObject;
class Sprite;
}  // namespace eng

namespace game {

class BattleUnitDeathView;
class CharacterBase;
class CharacterStatTemplateSO;
class ObjPools;
struct DamagePopupRequest;

// The visual feedback of one battle unit: the hit flash of its sprite, the placement of its
// floating damage texts, the skill telegraph, and restoring all of it when the unit object is
// disabled (returned to its pool). Lives next to the unit's CharacterBase.
class CharacterFeedback : public CharacterFeedbackBase {
 public:
  enum class PopupLane : int32_t { Center = 0, Left = -1, Right = 1 };

  bool enableHitFlash = true;
  eng::Color hitFlashColor{1.0f, 1.0f, 1.0f, 1.0f};
  float hitFlashDuration = 0.08f;
  std::string hitFlashStrengthProperty = "_FlashStrength";
  std::string hitFlashColorProperty = "_FlashColor";
  // Where damage texts are borrowed from (and go back to); empty: none is shown.
  eng::Ref<ObjPools> pools;
  std::string damagePopupPoolTag = "DamageText";
  eng::Vector3 damagePopupOffset{};
  float damagePopupRecentWindow = 0.3f;
  float damagePopupHorizontalSpread = 0.22f;
  float damagePopupStackYOffset = 0.12f;
  float damagePopupHorizontalMove = 0.28f;
  float damagePopupVerticalMove = 1.0f;
  bool enableSkillTelegraph = true;
  eng::Color skillTelegraphSweepColor{0.7f, 0.95f, 1.0f, 0.8f};
  float skillTelegraphDuration = 0.28f;
  float skillTelegraphScaleBoost = 0.05f;
  float skillTelegraphSweepHeightNormalized = 0.26f;
  float skillTelegraphSweepWidthMultiplier = 1.12f;

  // The unit's picture when its template names no portrait file: the sprite of its icon glyph
  // (handed over by the composition root; empty or null: the body keeps its sprite), drawn
  // iconWorldSize units square.
  std::function<std::shared_ptr<eng::Sprite>(const std::string& glyph)> iconSprite;
  float iconWorldSize = 0.9f;

  // References (found on demand when not set).
  eng::Ref<eng::SpriteRenderer> characterSpriteRenderer;
  eng::Ref<BattleUnitDeathView> deathView;

  void ResolveVisualComponents() override;
  void ResolveBattleViewComponents();
  void CacheOriginalSpriteColor();
  void ApplyVisualFromTemplate(const CharacterStatTemplateSO* characterTemplate) override;
  void ResetBattleVisualState() override;

  void PlayHitFlash() override;
  void ShowDamagePopup(const DamageResult& result) override;
  // The request a popup for `result` would get at the current time (advances the sequence).
  DamagePopupRequest BuildDamagePopupRequest(const DamageResult& result);
  int32_t AllocateDamagePopupSequence();
  static PopupLane GetDamagePopupLane(int32_t sequence);
  eng::Vector3 GetDamagePopupStartOffset(int32_t sequence) const;
  eng::Vector3 GetDamagePopupMoveOffset(DamagePopupType type, int32_t sequence) const;
  eng::Vector3 GetDamagePopupBasePosition() const;
  static std::string DamagePopupContent(const DamageResult& result);

  // 0 when off; never longer than the unit's skill wind-up.
  float GetSkillTelegraphDuration() const;
  float TelegraphDurationFor(bool hasPrimarySkill, float windupTime) const;
  void PlaySkillTelegraph(float duration);
  // For the configured duration (GetSkillTelegraphDuration).
  void PlayPrimarySkillTelegraph() override;
  void DebugPlaySkillTelegraph();
  bool EnsureSkillTelegraphVisuals();
  void ResetSkillTelegraphVisuals();

  // Death view passthroughs used by the unit.
  bool IsDeathVisualPlaying() const override;
  void PlayDeathSequence() override;

  bool IsFlashPlaying() const { return flashRoutine_.IsRunning(); }
  bool IsTelegraphPlaying() const { return telegraphRoutine_.IsRunning(); }
  bool UsesMaterialHitFlash() const { return canUseMaterialHitFlash_; }
  eng::Color OriginalSpriteColor() const { return originalSpriteColor_; }
  eng::Vector3 OriginalSpriteLocalScale() const { return originalSpriteLocalScale_; }
  eng::GameObject* TelegraphRoot() const;
  eng::SpriteRenderer* TelegraphSweep() const { return skillTelegraphSweepRenderer_.Get(); }

  static const std::shared_ptr<eng::Sprite>& SharedWhiteSprite();

  void Awake() override;
  void OnDisable() override;

 private:
  eng::Routine HitFlashRoutine();
  eng::Routine SkillTelegraphRoutine(float duration);
  void ApplyHitFlashStrength(float strength);
  void StopFeedbackRoutines();

  eng::RoutineHandle flashRoutine_;
  eng::RoutineHandle telegraphRoutine_;
  eng::Color originalSpriteColor_ = eng::Color::White();
  eng::MaterialPropertyBlock spritePropertyBlock_;
  bool canUseMaterialHitFlash_ = false;
  float lastDamagePopupTime_ = -999.0f;
  int32_t recentDamagePopupCount_ = 0;
  eng::Vector3 originalSpriteLocalScale_ = eng::Vector3::One();
  eng::Ref<eng::Transform> skillTelegraphRoot_;
  eng::Ref<eng::SpriteRenderer> skillTelegraphSweepRenderer_;
};

}  // namespace game
