#include "game/Characters/CharacterBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Equips/EquipItemRuntime.h"

namespace game {

CharacterBase::CharacterBase(std::shared_ptr<const CharacterStatTemplateSO> unitTemplate)
    : characterTemplate(std::move(unitTemplate)) {}

CharacterBase::~CharacterBase() = default;

void CharacterBase::Awake() {
  ResolveVisualComponents();
  if (!characterTemplate) {
    eng::Log::Error("CharacterTemplate is not assigned!");
    return;
  }
  if (const auto curve = characterTemplate->ExperienceCurve.get())
    experienceToNextLevel = curve->GetExpToNextLevel(level);
  if (teamSkills.empty()) teamSkills = characterTemplate->TeamSkills;
  // A placeholder until the battle binds its own runtime.
  runtime_ =
      std::make_shared<CharacterRuntime>(characterTemplate, characterTemplate->CharacterID, level,
                                         currentExperience, experienceToNextLevel, teamSkills, 0);
  runtime_->BindCharacter(this);
  ApplyPrimarySkillConfig(&characterTemplate->PrimarySkillConfig);
  SyncFromRuntime();
  ApplyTemplateVisuals();
  ResetBattleVisualState();
}

void CharacterBase::OnEnable() {
  feedbackLookedUp_ = false;
  // Re-enabling the component alone does not stop the running tick; never run two.
  StopRoutine(tickRoutine_);
  tickRoutine_ = StartRoutine(TickRoutine());
}

eng::Routine CharacterBase::TickRoutine() {
  while (true) {
    if (runtime_ && runtime_->IsAlive()) {
      if (!runtime_->TemporaryModifierUpdateIsIdle())
        runtime_->UpdateTemporaryModifiers(eng::Time::DeltaTime());
      SyncChangesFromRuntime();
    } else if (runtime_ && isAlive) {
      // Killed without going through this unit (a reflected hit): finish the death here so the
      // corpse does not keep standing and holding its cell.
      SyncFromRuntime();
      Die();
    }
    co_await eng::NextFrame{};
  }
}

void CharacterBase::BindRuntime(const std::shared_ptr<CharacterRuntime>& characterRuntime) {
  if (!characterRuntime) return;
  runtime_ = characterRuntime;
  runtime_->BindCharacter(this);
  feedbackLookedUp_ = false;
  characterTemplate = runtime_->Template();
  ApplyPrimarySkillConfig(characterTemplate ? &characterTemplate->PrimarySkillConfig : nullptr);
  primarySkillNextReadyTime = 0.0f;
  SyncFromRuntime();
  ApplyTemplateVisuals();
  ResetBattleVisualState();
}

void CharacterBase::ApplyPrimarySkillConfig(const PrimarySkillConfig* config) {
  primarySkill = config ? config->definition.get() : nullptr;
  if (primarySkill) {
    const int32_t skillLevel = runtime_ ? runtime_->PrimarySkillLevel() : config->level;
    primarySkillData =
        primarySkill->ResolveLevel(skillLevel, config->useSkillLevelManaCost, config->manaCost);
    primarySkillManaCost = std::max(primarySkillData.manaCost, 0.0f);
    lastResolvedPrimarySkillManaCost = primarySkillManaCost;
    lastResolvedPrimarySkillCooldown = std::max(primarySkillData.cooldown, 0.0f);
  } else {
    primarySkillData = SkillResolvedData{};
    primarySkillManaCost = 0.0f;
    lastResolvedPrimarySkillManaCost = 0.0f;
    lastResolvedPrimarySkillCooldown = 0.0f;
  }
}

void CharacterBase::RefreshPrimarySkillConfigFromRuntime() {
  ApplyPrimarySkillConfig(characterTemplate ? &characterTemplate->PrimarySkillConfig : nullptr);
}

void CharacterBase::SyncFromRuntime() {
  if (!runtime_) return;
  // Runs every frame: copying only what differs spares the name copy and the reference counts.
  const auto assignIfChanged = [](auto& to, const auto& from) {
    if (!(to == from)) to = from;
  };
  assignIfChanged(characterName, runtime_->CharacterName());
  assignIfChanged(teamSkills, runtime_->TeamSkills());
  assignIfChanged(equipments, runtime_->Equipments());
  listsCopiedFrom_ = runtime_.get();
  listsCopiedAtChange_ = runtime_->EquipmentChanges();
  SyncScalarsFromRuntime();
}

void CharacterBase::SyncChangesFromRuntime() {
  if (runtime_.get() != listsCopiedFrom_ || runtime_->EquipmentChanges() != listsCopiedAtChange_) {
    SyncFromRuntime();
    return;
  }
  SyncScalarsFromRuntime();
}

void CharacterBase::SyncScalarsFromRuntime() {
  level = runtime_->Level();
  currentExperience = runtime_->CurrentExperience();
  experienceToNextLevel = runtime_->ExperienceToNextLevel();
  isAlive = runtime_->IsAlive();
  isActive = runtime_->IsActive();
}

void CharacterBase::AddEquipment(const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!runtime_) return;
  runtime_->AddEquipment(equipment);
  SyncFromRuntime();
}

void CharacterBase::RemoveEquipmentWithSameType(
    const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!runtime_) return;
  runtime_->RemoveEquipmentWithSameType(equipment);
  SyncFromRuntime();
}

void CharacterBase::AddExperience(int32_t amount) {
  if (!runtime_) return;
  const int32_t before = runtime_->Level();
  runtime_->AddExperience(amount);
  SyncFromRuntime();
  eng::Log::Info(eng::Text::Format("{0} 获得 {1} 经验值，当前: {2}/{3}", characterName, amount,
                                   currentExperience, experienceToNextLevel));
  if (before < level) LevelUp();
}

void CharacterBase::LevelUp() {
  eng::Log::Info(eng::Text::Format("{0} 升级！现在是 {1} 级", characterName, level));
  eng::Log::Info(eng::Text::Format("下一级需要 {0} 经验值", experienceToNextLevel));
}

void CharacterBase::TakeDamage(float damage) { TakeDamage(DamageInfo::Plain(damage)); }

DamageResult CharacterBase::TakeDamage(const DamageInfo& info) {
  if (!runtime_ || !runtime_->IsAlive()) return DamageResult{};
  const DamageResult result = runtime_->TakeDamage(info);
  SyncFromRuntime();
  if (!result.IsDodged) PlayHitFlash();
  if (result.ShouldShowPopup()) ShowDamagePopup(result);
  if (!isAlive) Die();
  return result;
}

void CharacterBase::Heal(float amount) {
  if (!runtime_) return;
  runtime_->Heal(amount);
  SyncFromRuntime();
}

void CharacterBase::Die() {
  isAlive = false;
  isActive = false;
  if (runtime_) runtime_->Deactivate();
  eng::Log::Info(characterName + " 已死亡");
  PlayDeathSequence();
  OnDeath();
}

void CharacterBase::Activate() {
  feedbackLookedUp_ = false;
  if (!runtime_) return;
  runtime_->Activate();
  SyncFromRuntime();
  eng::Log::Info(characterName + " 已激活");
}

void CharacterBase::Deactivate() {
  if (!runtime_) return;
  runtime_->Deactivate();
  SyncFromRuntime();
  eng::Log::Info(characterName + " 已停用");
}

CharacterFeedbackBase* CharacterBase::Feedback() const {
  // Looked up again whenever the unit is taken into use (enable, bind, activate), since the
  // battle adds its views after the unit exists.
  if (!feedbackLookedUp_) {
    feedback_ =
        eng::Ref<CharacterFeedbackBase>(GetGameObject().GetComponent<CharacterFeedbackBase>());
    feedbackLookedUp_ = true;
  }
  return feedback_.Get();
}

bool CharacterBase::IsDeathVisualPlaying() const {
  const CharacterFeedbackBase* feedback = Feedback();
  return feedback && feedback->IsDeathVisualPlaying();
}

void CharacterBase::ResolveVisualComponents() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->ResolveVisualComponents();
}

void CharacterBase::ApplyTemplateVisuals() {
  if (CharacterFeedbackBase* feedback = Feedback())
    feedback->ApplyVisualFromTemplate(characterTemplate.get());
}

void CharacterBase::ResetBattleVisualState() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->ResetBattleVisualState();
}

void CharacterBase::PlayHitFlash() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->PlayHitFlash();
}

void CharacterBase::ShowDamagePopup(const DamageResult& result) {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->ShowDamagePopup(result);
}

void CharacterBase::PlayDeathSequence() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->PlayDeathSequence();
}

void CharacterBase::DebugSetLevel(int32_t targetLevel) {
  if (!runtime_) return;
  runtime_->ResetToLevel(targetLevel);
  SyncFromRuntime();
}

void CharacterBase::DebugPlaySkillTelegraph() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->PlayPrimarySkillTelegraph();
}

}  // namespace game
