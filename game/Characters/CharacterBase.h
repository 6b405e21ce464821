#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "game/Characters/CharacterFeedbackBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillResolvedData.h"
#include "game/Characters/TeamSkill.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/DamageResult.h"

namespace game {

class BattleUnitRuntime;
class EquipItemRuntime;
struct PrimarySkillConfig;
class SkillDefinitionSO;

// The scene component of one battle unit. Binds one shared character runtime at a time, routes
// damage, healing, equipment and experience to it and reads its public state from it; while the
// object is active it ticks the runtime's temporary modifiers and timed states every frame.
class CharacterBase : public eng::Component {
 public:
  explicit CharacterBase(std::shared_ptr<const CharacterStatTemplateSO> unitTemplate = nullptr);
  ~CharacterBase() override;

  // ---- settings: what the placeholder runtime of Awake is built from; read only while no
  // runtime is bound (the reads below answer from them then)
  std::shared_ptr<const CharacterStatTemplateSO> characterTemplate;
  int32_t startLevel = 1;
  int32_t startExperience = 0;
  int32_t startExperienceToNextLevel = 100;
  std::vector<TeamSkill> startTeamSkills;

  // ---- reads of the bound runtime
  const std::string& characterName() const;
  int32_t level() const { return runtime_ ? runtime_->Level() : startLevel; }
  int32_t currentExperience() const {
    return runtime_ ? runtime_->CurrentExperience() : startExperience;
  }
  int32_t experienceToNextLevel() const {
    return runtime_ ? runtime_->ExperienceToNextLevel() : startExperienceToNextLevel;
  }
  const std::vector<TeamSkill>& teamSkills() const {
    return runtime_ ? runtime_->TeamSkills() : startTeamSkills;
  }
  bool isAlive() const { return !runtime_ || runtime_->IsAlive(); }
  bool isActive() const { return runtime_ && runtime_->IsActive(); }
  const std::vector<std::shared_ptr<EquipItemRuntime>>& equipments() const;

  // ---- primary skill cache (the cast pipeline reads and writes these)
  std::shared_ptr<const SkillDefinitionSO> primarySkill;
  SkillResolvedData primarySkillData;
  float primarySkillManaCost = 0.0f;
  float primarySkillNextReadyTime = 0.0f;  // scaled game time
  float lastResolvedPrimarySkillManaCost = 0.0f;
  float lastResolvedPrimarySkillCooldown = 0.0f;

  const std::shared_ptr<const CharacterStatTemplateSO>& CharacterTemplate() const {
    return characterTemplate;
  }
  const std::shared_ptr<CharacterRuntime>& Runtime() const { return runtime_; }
  CharacterStats* Stats() const { return runtime_ ? runtime_->Stats() : nullptr; }
  std::shared_ptr<BattleUnitRuntime> ActiveBattleRuntime() const {
    return activeBattleRuntime_.lock();
  }
  // The battle grid keeps the cell while the unit stands or its death is still shown.
  bool BlocksBattleCell() const { return seenAlive_ || IsDeathVisualPlaying(); }
  virtual bool IsDeathVisualPlaying() const;

  void BindRuntime(const std::shared_ptr<CharacterRuntime>& characterRuntime);
  void SetActiveBattleRuntime(const std::shared_ptr<BattleUnitRuntime>& battleRuntime) {
    activeBattleRuntime_ = battleRuntime;
  }

  virtual void AddEquipment(const std::shared_ptr<EquipItemRuntime>& equipment);
  virtual void RemoveEquipmentWithSameType(const std::shared_ptr<EquipItemRuntime>& equipment);
  virtual void AddExperience(int32_t amount);
  virtual void TakeDamage(float damage);
  virtual DamageResult TakeDamage(const DamageInfo& info);
  virtual void Heal(float amount);
  virtual void Activate();
  virtual void Deactivate();

  void DebugSetLevel(int32_t targetLevel);
  // Plays the primary skill's telegraph once on the unit's feedback view (none without one).
  void DebugPlaySkillTelegraph();
  // Re-resolves the template's skill at the runtime's current skill level; the ready time stays.
  void RefreshPrimarySkillConfigFromRuntime();
  void Awake() override;
  void OnEnable() override;

 protected:
  virtual void LevelUp();
  virtual void Die();
  virtual void OnDeath() {}

  // Feedback: forwarded to the unit's feedback view (CharacterFeedbackBase) when the object has
  // one; a unit without it shows nothing. Subclasses may replace them.
  virtual void ResolveVisualComponents();
  virtual void ApplyTemplateVisuals();
  virtual void ResetBattleVisualState();
  virtual void PlayHitFlash();
  virtual void ShowDamagePopup(const DamageResult& result);
  virtual void PlayDeathSequence();

 private:
  eng::Routine TickRoutine();
  void ApplyPrimarySkillConfig(const PrimarySkillConfig* config);
  void SeeRuntimeLiveness() { seenAlive_ = runtime_->IsAlive(); }
  CharacterFeedbackBase* Feedback() const;

  std::shared_ptr<CharacterRuntime> runtime_;
  std::weak_ptr<BattleUnitRuntime> activeBattleRuntime_;
  eng::RoutineHandle tickRoutine_;
  mutable eng::Ref<CharacterFeedbackBase> feedback_;
  mutable bool feedbackLookedUp_ = false;
  // Lags a death dealt elsewhere (a reflected hit) until the next tick, when the cell is freed.
  bool seenAlive_ = true;
};

}  // namespace game
