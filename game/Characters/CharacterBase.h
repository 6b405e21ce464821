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
#include "game/Characters/DamageInfo.h"
#include "game/Characters/DamageResult.h"
#include "game/Characters/SkillResolvedData.h"
#include "game/Characters/TeamSkill.h"

namespace game {

class BattleUnitRuntime;
class EquipItemRuntime;
struct PrimarySkillConfig;
class SkillDefinitionSO;

// The scene component of one battle unit. Binds one shared character runtime at a time, routes
// damage, healing, equipment and experience to it and mirrors its public state; while the
// object is active it ticks the runtime's temporary modifiers and timed states every frame.
// The mirror fields are copies for readers: write through the runtime. The per-frame tick copies
// the name, team skills and equipment list again only when the runtime's list has changed.
class CharacterBase : public eng::Component {
 public:
  explicit CharacterBase(std::shared_ptr<const CharacterStatTemplateSO> unitTemplate = nullptr);
  ~CharacterBase() override;

  // ---- settings and mirrors
  std::shared_ptr<const CharacterStatTemplateSO> characterTemplate;
  std::string characterName = "角色";
  int32_t level = 1;
  int32_t currentExperience = 0;
  int32_t experienceToNextLevel = 100;
  std::vector<TeamSkill> teamSkills;
  bool isAlive = true;
  bool isActive = false;
  std::vector<std::shared_ptr<EquipItemRuntime>> equipments;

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
  bool BlocksBattleCell() const { return isAlive || IsDeathVisualPlaying(); }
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
  // Copies the bound runtime's public state into the mirror fields.
  void SyncFromRuntime();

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
  // The tick's sync: the lists only when the runtime or its list changed since they were copied.
  void SyncChangesFromRuntime();
  void SyncScalarsFromRuntime();
  CharacterFeedbackBase* Feedback() const;

  std::shared_ptr<CharacterRuntime> runtime_;
  std::weak_ptr<BattleUnitRuntime> activeBattleRuntime_;
  eng::RoutineHandle tickRoutine_;
  mutable eng::Ref<CharacterFeedbackBase> feedback_;
  mutable bool feedbackLookedUp_ = false;
  const CharacterRuntime* listsCopiedFrom_ = nullptr;
  uint64_t listsCopiedAtChange_ = 0;
};

}  // namespace game
