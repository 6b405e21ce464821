/*
 * Connects a unit in the scene to its shared runtime and to the optional view beside it. Awake
 * builds a placeholder runtime from the start settings, and BindRuntime later swaps in another.
 * Methods that change the runtime copy its liveness into seenAlive_ afterwards; the frame routine
 * compares the two and so notices a death that did not pass through this unit. Visual calls go
 * through Feedback(), which caches its component lookup until the unit is enabled, bound or
 * activated again.
 */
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
  // Without a template no runtime is made, so runtime_ stays null: the forwarding methods then do
  // nothing and the reads fall back to the start settings.
  if (!characterTemplate) {
    eng::Log::Error("CharacterTemplate is not assigned!");
    return;
  }
  // The authored need counts only without an experience curve; with one, the curve's value for
  // startLevel replaces it.
  int32_t need = startExperienceToNextLevel;
  if (const auto curve = characterTemplate->ExperienceCurve.get())
    need = curve->GetExpToNextLevel(startLevel);
  // A placeholder until the battle binds its own runtime.
  runtime_ = std::make_shared<CharacterRuntime>(
      characterTemplate, characterTemplate->CharacterID, startLevel, startExperience, need,
      startTeamSkills.empty() ? characterTemplate->TeamSkills : startTeamSkills, 0);
  runtime_->BindCharacter(this);
  // Must follow the creation of the runtime, because the skill is resolved at the runtime's skill
  // level rather than the authored one.
  ApplyPrimarySkillConfig(&characterTemplate->PrimarySkillConfig);
  SeeRuntimeLiveness();
  ApplyTemplateVisuals();
  ResetBattleVisualState();
}

void CharacterBase::OnEnable() {
  feedbackLookedUp_ = false;
  // Re-enabling the component alone does not stop the running tick; never run two.
  StopRoutine(tickRoutine_);
  tickRoutine_ = StartRoutine(TickRoutine());
}

// A living runtime is aged and marked as seen alive, which also picks up a revival made directly
// on the runtime. A dead one that was still seen alive goes through Die() once, since Die() clears
// the mark; after that the loop only waits.
eng::Routine CharacterBase::TickRoutine() {
  while (true) {
    if (runtime_ && runtime_->IsAlive()) {
      if (!runtime_->TemporaryModifierUpdateIsIdle())
        runtime_->UpdateTemporaryModifiers(eng::Time::DeltaTime());
      seenAlive_ = true;
    } else if (runtime_ && seenAlive_) {
      // Killed without going through this unit (a reflected hit): finish the death here so the
      // corpse does not keep standing and holding its cell.
      Die();
    }
    co_await eng::NextFrame{};
  }
}

// A null runtime is ignored and the present binding stays. Otherwise the unit takes over the
// runtime's own template, and the ready time goes back to 0 so that a cooldown from the earlier
// binding does not carry over.
void CharacterBase::BindRuntime(const std::shared_ptr<CharacterRuntime>& characterRuntime) {
  if (!characterRuntime) return;
  runtime_ = characterRuntime;
  runtime_->BindCharacter(this);
  feedbackLookedUp_ = false;
  characterTemplate = runtime_->Template();
  ApplyPrimarySkillConfig(characterTemplate ? &characterTemplate->PrimarySkillConfig : nullptr);
  primarySkillNextReadyTime = 0.0f;
  SeeRuntimeLiveness();
  ApplyTemplateVisuals();
  ResetBattleVisualState();
}

// A missing config or a config without a definition clears the whole cache, so no cost or cooldown
// of an earlier skill stays behind. Negative costs and cooldowns are raised to 0.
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

const std::string& CharacterBase::characterName() const {
  // The name is returned by reference, so the fallback has to outlive the call.
  static const std::string unnamed = "角色";
  return runtime_ ? runtime_->CharacterName() : unnamed;
}

const std::vector<std::shared_ptr<EquipItemRuntime>>& CharacterBase::equipments() const {
  static const std::vector<std::shared_ptr<EquipItemRuntime>> none;
  return runtime_ ? runtime_->Equipments() : none;
}

void CharacterBase::AddEquipment(const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!runtime_) return;
  runtime_->AddEquipment(equipment);
  SeeRuntimeLiveness();
}

void CharacterBase::RemoveEquipmentWithSameType(
    const std::shared_ptr<EquipItemRuntime>& equipment) {
  if (!runtime_) return;
  runtime_->RemoveEquipmentWithSameType(equipment);
  SeeRuntimeLiveness();
}

void CharacterBase::AddExperience(int32_t amount) {
  if (!runtime_) return;
  // Read before the runtime changes, as the runtime may gain several levels in one call. LevelUp()
  // then runs once for the whole gain: going from level 1 to 3 calls it once, with level() already
  // at 3.
  const int32_t before = runtime_->Level();
  runtime_->AddExperience(amount);
  SeeRuntimeLiveness();
  eng::Log::Info(eng::Text::Format("{0} 获得 {1} 经验值，当前: {2}/{3}", characterName(), amount,
                                   currentExperience(), experienceToNextLevel()));
  if (before < level()) LevelUp();
}

void CharacterBase::LevelUp() {
  eng::Log::Info(eng::Text::Format("{0} 升级！现在是 {1} 级", characterName(), level()));
  eng::Log::Info(eng::Text::Format("下一级需要 {0} 经验值", experienceToNextLevel()));
}

// Goes through the virtual overload below, so a subclass that overrides only that one also
// receives plain damage.
void CharacterBase::TakeDamage(float damage) { TakeDamage(DamageInfo::Plain(damage)); }

// A dead or unbound unit returns a default result without flash, popup or a second death. A dodged
// hit skips the flash but can still show a popup.
DamageResult CharacterBase::TakeDamage(const DamageInfo& info) {
  if (!runtime_ || !runtime_->IsAlive()) return DamageResult{};
  const DamageResult result = runtime_->TakeDamage(info);
  SeeRuntimeLiveness();
  if (!result.IsDodged) PlayHitFlash();
  if (result.ShouldShowPopup()) ShowDamagePopup(result);
  // The liveness was copied just after the hit, so false here means this hit killed the unit.
  // Die() runs at once and the frame routine finds nothing left to finish.
  if (!seenAlive_) Die();
  return result;
}

void CharacterBase::Heal(float amount) {
  if (!runtime_) return;
  runtime_->Heal(amount);
  SeeRuntimeLiveness();
}

void CharacterBase::Die() {
  // Cleared first so the frame routine does not start a second death. From here on the battle cell
  // stays blocked only while the death visual plays.
  seenAlive_ = false;
  if (runtime_) runtime_->Deactivate();
  eng::Log::Info(characterName() + " 已死亡");
  PlayDeathSequence();
  OnDeath();
}

void CharacterBase::Activate() {
  feedbackLookedUp_ = false;
  if (!runtime_) return;
  runtime_->Activate();
  SeeRuntimeLiveness();
  eng::Log::Info(characterName() + " 已激活");
}

void CharacterBase::Deactivate() {
  if (!runtime_) return;
  runtime_->Deactivate();
  SeeRuntimeLiveness();
  eng::Log::Info(characterName() + " 已停用");
}

CharacterFeedbackBase* CharacterBase::Feedback() const {
  // Looked up again whenever the unit is taken into use (enable, bind, activate), since the
  // battle adds its views after the unit exists.
  if (!feedbackLookedUp_) {
    feedback_ =
        eng::Ref<CharacterFeedbackBase>(GetGameObject().GetComponent<CharacterFeedbackBase>());
    // Set even when no view was found, so a unit without one does not repeat the lookup on each
    // call. A view added later stays unnoticed until the flag is cleared.
    feedbackLookedUp_ = true;
  }
  return feedback_.Get();
}

// A unit without a view counts as not playing, so its cell is freed as soon as the death is seen.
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
  // The runtime rebuilds its stats from level 1, so this can lower a level as well as raise it.
  // Experience gathered so far is dropped.
  runtime_->ResetToLevel(targetLevel);
  SeeRuntimeLiveness();
}

void CharacterBase::DebugPlaySkillTelegraph() {
  if (CharacterFeedbackBase* feedback = Feedback()) feedback->PlayPrimarySkillTelegraph();
}

}  // namespace game
