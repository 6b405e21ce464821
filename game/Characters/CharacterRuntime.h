#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/CharacterTraitRuntimeEntry.h"
#include "game/Characters/TeamSkill.h"
#include "game/Common/BattleTargetPolicy.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/DamageResult.h"
#include "game/TraitBase/TraitHolder.h"

namespace game {

class CharacterBase;
class CharacterStatTemplateSO;
class EquipItemRuntime;
class EquipmentData;
class SkillContext;
class SkillDefinitionSO;

enum class CharacterRecoveryState : int32_t { Normal = 0, SeriouslyInjured = 1 };

struct TimedStateEntry {
  std::string Key;
  float RemainingDuration = 0.0f;
};

struct SkillTargetPolicyOverrideEntry {
  std::string SourceKey;
  BattleTargetPolicy Policy = BattleTargetPolicy::FrontlineFirst;
};

// One character's model, independent of any scene object: a roster member, an enemy of one
// encounter or a summon. Shared (roster, party, bound unit, damage sources hold the same object).
class CharacterRuntime final : public std::enable_shared_from_this<CharacterRuntime>,
                               public TraitHolder {
 public:
  static constexpr std::string_view TimedStateTaunt = "TimedState.Taunt";
  static constexpr std::string_view DefaultWeaponSourcePrefix = "TemplateDefaultWeapon:";
  static constexpr std::string_view TemplateTraitsSourceId = "TemplateTraits";
  static constexpr int32_t kMaxPrimarySkillLevel = 6;
  static constexpr int32_t kCapNeed = 2147483647;
  // Without a curve cap, level-ups stop here so a corrupt level or a huge grant cannot loop
  // for billions of steps.
  static constexpr int32_t kUncappedLevelCeiling = 10000;

  // Throws std::invalid_argument naming "template" when the template is missing.
  CharacterRuntime(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate,
                   std::string characterName, int32_t level, int32_t currentExperience,
                   int32_t experienceToNextLevel, std::vector<TeamSkill> teamSkills,
                   int32_t primarySkillLevel);
  ~CharacterRuntime();

  CharacterRuntime(const CharacterRuntime&) = delete;
  CharacterRuntime& operator=(const CharacterRuntime&) = delete;

  // ---- identity and progress
  const std::shared_ptr<const CharacterStatTemplateSO>& Template() const {
    return characterTemplate_;
  }
  const std::string& CharacterId() const { return characterId_; }
  const std::string& CharacterName() const { return characterName_; }
  int32_t Level() const { return level_; }
  int32_t CurrentExperience() const { return currentExperience_; }
  int32_t ExperienceToNextLevel() const { return experienceToNextLevel_; }
  int32_t PrimarySkillLevel() const { return primarySkillLevel_; }
  CharacterStats* Stats() const { return stats_.get(); }
  const std::vector<TeamSkill>& TeamSkills() const { return teamSkills_; }
  CharacterRecoveryState RecoveryState() const { return recoveryState_; }
  bool IsAlive() const { return isAlive_; }
  bool IsActive() const { return isActive_; }
  const std::vector<std::shared_ptr<EquipItemRuntime>>& Equipments() const { return equipments_; }
  // Counts the changes of the equipment list.
  uint64_t EquipmentChanges() const { return equipmentChanges_; }
  bool IsAtLevelCap() const;

  void AddExperience(int32_t amount);
  void ResetToLevel(int32_t targetLevel);
  void RestorePersistentState(int32_t targetLevel, int32_t savedExperience, int32_t savedNeed,
                              float savedHealth, float savedMana, bool savedIsAlive,
                              CharacterRecoveryState savedRecoveryState);

  // ---- health
  DamageResult TakeDamage(const DamageInfo& info);
  void TakeDamage(float damage);
  void Heal(float amount);
  bool RecoverFromSeriousInjury(float health);
  void RefreshRecoveryState();
  void SetRecoveryState(CharacterRecoveryState state) { recoveryState_ = state; }
  void Activate() { isActive_ = true; }
  void Deactivate() { isActive_ = false; }
  void UpdateTemporaryModifiers(float deltaTime);
  // UpdateTemporaryModifiers would change nothing: no temporary modifier or timed state to age,
  // and health, mana, maxima and recovery state as the last update left them. Asked for every
  // unit every frame, so it is inline.
  bool TemporaryModifierUpdateIsIdle() const {
    return !isAlive_ || (stats_ && timedStates_.empty() && !stats_->HasTemporaryModifiers() &&
                         settled_ == Settled(*stats_, stats_->MaxHealth.GetValue(),
                                             stats_->MaxMana.GetValue(), recoveryState_));
  }
  void ApplyPassiveResourceRatioSync(const std::function<void()>& changeAction);

  // ---- equipment
  void AddEquipment(const std::shared_ptr<EquipItemRuntime>& equipment);
  void RemoveEquipmentWithSameType(const std::shared_ptr<EquipItemRuntime>& equipment);

  // ---- primary skill level
  bool CanUpgradePrimarySkill() const;
  bool TryGetPrimarySkillUpgradeRequirement(int32_t& costGold,
                                            int32_t& requiredCharacterLevel) const;
  bool TryGetPrimarySkillUpgradeCostGold(int32_t& costGold) const;
  bool TryUpgradePrimarySkillLevel();
  void RestorePrimarySkillLevel(int32_t value);
  static bool IsIndependentPlayerSkillCharacterId(std::string_view characterId);

  // ---- traits and battle sessions
  const std::vector<CharacterTraitRuntimeEntry>& TraitEntries() const { return traitEntries_; }
  void NotifyBeforePrimarySkillCast(SkillContext& context);
  // Kill credit goes to the cast's primary target unit alone (the context's target).
  void NotifyAfterPrimarySkillCast(SkillContext& context, const DamageResult& result);
  // The same with the primary target's runtime given directly.
  void NotifyAfterPrimarySkillCast(SkillContext& context, const DamageResult& result,
                                   const std::shared_ptr<CharacterRuntime>& targetRuntime);
  void BeginBattleSession();
  void EndBattleSession();

  // ---- battle behaviour
  float CurrentSkillCastChance() const { return currentSkillCastChance_; }
  BattleTargetPolicy CurrentTargetPolicy() const { return currentTargetPolicy_; }
  DamageType CurrentBasicAttackDamageType() const { return currentBasicAttackDamageType_; }
  float SummonHitDodgeDebuffPercent() const { return summonHitDodgeDebuffPercent_; }
  float SummonHitDodgeDebuffDuration() const { return summonHitDodgeDebuffDuration_; }
  float SummonOwnerManaRestoreOnHit() const { return summonOwnerManaRestoreOnHit_; }
  int32_t BattleKillCount() const { return battleKillCount_; }
  void ResetBattleBehaviorFromTemplate();
  void SetCurrentSkillCastChance(float value);
  void SetCurrentTargetPolicy(BattleTargetPolicy policy) { currentTargetPolicy_ = policy; }
  void SetBasicAttackDamageType(DamageType type) { currentBasicAttackDamageType_ = type; }
  int32_t CurrentAttackRange() const;
  int32_t CurrentMoveRange() const;
  void SetCurrentAttackRange(int32_t value);
  void SetCurrentMoveRange(int32_t value);
  void ConfigureSummonOnHitEffects(float dodgeDebuffPercent, float dodgeDebuffDuration,
                                   float ownerManaRestoreOnHit);
  // The battle unit bound to this character; kept after the battle (a pooled unit may since be
  // bound to another character), so it says nothing about being in battle.
  void BindCharacter(CharacterBase* unit);
  CharacterBase* OwnerCharacter() const { return ownerCharacter_.Get(); }
  void BindSummonOwner(std::shared_ptr<CharacterRuntime> owner) { summonOwner_ = std::move(owner); }
  const std::shared_ptr<CharacterRuntime>& SummonOwnerRuntime() const { return summonOwner_; }

  // ---- target-policy overrides
  void SetPrimarySkillTargetPolicyOverride(const std::string& sourceKey, BattleTargetPolicy policy);
  void ClearPrimarySkillTargetPolicyOverride(const std::string& sourceKey);
  BattleTargetPolicy GetPrimarySkillTargetPolicy() const;

  // ---- timed states
  void AddTimedState(const std::string& key, float durationSeconds);
  float GetTimedStateRemaining(std::string_view key) const;
  bool HasTimedState(std::string_view key) const { return GetTimedStateRemaining(key) > 0.0f; }
  // Asked of every candidate at every target choice; most carry no timed state at all.
  bool IsTaunting() const { return !timedStates_.empty() && HasTimedState(TimedStateTaunt); }
  void RemoveTimedState(std::string_view key);

 private:
  // What a trait's restrictions read.
  std::optional<CharacterClass> HolderTemplateClass() const override;
  const std::string& HolderCharacterId() const override { return characterId_; }

  struct ResourceRatioSnapshot {
    float maxHealth = 0.0f;
    float currentHealth = 0.0f;
    float maxMana = 0.0f;
    float currentMana = 0.0f;
  };

  std::shared_ptr<SkillDefinitionSO> PrimarySkillDefinition() const;
  int32_t NeedFor(int32_t forLevel, int32_t fallback) const;
  int32_t LevelLimit() const;
  void LevelUpOnce();
  void ApplyGrowth(int32_t newLevel);
  void Refill();
  bool HasEquippedWeapon() const;
  std::string DefaultWeaponSourceId() const;
  void ApplyDefaultWeaponModifiers();
  void RemoveDefaultWeaponModifiers();
  void UnequipSubTypeOf(const EquipmentData& data);
  void RemoveModifiersFromAllStats(const std::string& sourceId);
  void RebuildTraitState();
  void RegisterTraits(const std::vector<std::shared_ptr<const CharacterTraitDefinitionSO>>& traits,
                      const std::string& sourceId);
  void AgeTimedStates(float deltaTime);
  template <class F>
  void SyncResourceRatiosAround(F&& changeAction);
  template <class F>
  void ForEachActiveTrait(F&& f);

  std::shared_ptr<const CharacterStatTemplateSO> characterTemplate_;
  std::string characterId_;
  std::string characterName_ = "Character";
  int32_t level_ = 1;
  int32_t currentExperience_ = 0;
  int32_t experienceToNextLevel_ = 100;
  int32_t primarySkillLevel_ = 1;
  std::unique_ptr<CharacterStats> stats_;
  std::vector<TeamSkill> teamSkills_;
  float currentSkillCastChance_ = 0.65f;
  BattleTargetPolicy currentTargetPolicy_ = BattleTargetPolicy::FrontlineFirst;
  DamageType currentBasicAttackDamageType_ = DamageType::Physical;
  float summonHitDodgeDebuffPercent_ = 0.0f;
  float summonHitDodgeDebuffDuration_ = 0.0f;
  float summonOwnerManaRestoreOnHit_ = 0.0f;
  int32_t battleKillCount_ = 0;
  CharacterRecoveryState recoveryState_ = CharacterRecoveryState::Normal;
  // What the last plain frame update left behind, bit for bit. The update only clamps, so it
  // changes nothing when it finds this again.
  // Each word holds two floats' bits, so the every-frame comparison is a few word compares.
  struct SettledResources {
    uint64_t healthAndMana = 0;
    uint64_t maxima = 0;
    CharacterRecoveryState recovery = CharacterRecoveryState::Normal;
    bool valid = false;
    bool operator==(const SettledResources&) const = default;
  };
  static uint64_t BitsOf(float low, float high) {
    return uint64_t{std::bit_cast<uint32_t>(low)} | uint64_t{std::bit_cast<uint32_t>(high)} << 32;
  }
  static SettledResources Settled(const CharacterStats& stats, float maxHealth, float maxMana,
                                  CharacterRecoveryState recovery) {
    return {BitsOf(stats.CurrentHealth, stats.CurrentMana), BitsOf(maxHealth, maxMana), recovery,
            true};
  }
  SettledResources settled_;
  bool isAlive_ = true;
  bool isActive_ = false;
  std::vector<std::shared_ptr<EquipItemRuntime>> equipments_;
  uint64_t equipmentChanges_ = 0;

  std::vector<CharacterTraitRuntimeEntry> traitEntries_;
  std::vector<SkillTargetPolicyOverrideEntry> policyOverrides_;
  std::vector<TimedStateEntry> timedStates_;
  std::array<float, kStatTypeCount> growthRemainders_{};
  int32_t initialExperienceNeed_ = 100;
  std::shared_ptr<CharacterRuntime> summonOwner_;
  eng::Ref<CharacterBase> ownerCharacter_;
  bool rebuildingTraits_ = false;
};

}  // namespace game
