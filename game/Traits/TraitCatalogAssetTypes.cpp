/*
 * Ties each trait class to a string name in eng::AssetDatabase, with one RegisterType call per
 * class. There is no table or loop behind it, so a new trait needs both its include and its own
 * call here. An include alone registers nothing.
 */
#include "game/Traits/TraitCatalogAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Traits/AcidBombAttackDebuffTraitSO.h"
#include "game/Traits/AcidBombDamageOverTimeTraitSO.h"
#include "game/Traits/AcidBombProjectileCountTraitSO.h"
#include "game/Traits/BattleBehaviorTraitSO.h"
#include "game/Traits/CharacterStatTraitSO.h"
#include "game/Traits/ExplosiveChargeAttackSpeedDebuffTraitSO.h"
#include "game/Traits/ExplosiveChargeCenterDamageTraitSO.h"
#include "game/Traits/ExplosiveChargeCrossRangeTraitSO.h"
#include "game/Traits/ExplosiveChargeDiagonalTraitSO.h"
#include "game/Traits/ExplosiveChargePhysicalResistDebuffTraitSO.h"
#include "game/Traits/ExplosiveChargeSplashDamageTraitSO.h"
#include "game/Traits/PrimarySkillApplyStatModifierTraitSO.h"
#include "game/Traits/PrimarySkillAreaAttackSpeedDebuffTraitSO.h"
#include "game/Traits/PrimarySkillBuffCasterStatWhileStateTraitSO.h"
#include "game/Traits/PrimarySkillCooldownMultiplierTraitSO.h"
#include "game/Traits/PrimarySkillCooldownReduceOnCriticalHealTraitSO.h"
#include "game/Traits/PrimarySkillCritDamageResistTraitSO.h"
#include "game/Traits/PrimarySkillDualCastTraitSO.h"
#include "game/Traits/PrimarySkillDurationBonusTraitSO.h"
#include "game/Traits/PrimarySkillEmergencyHealOnLowHealthTraitSO.h"
#include "game/Traits/PrimarySkillExecuteThresholdTraitSO.h"
#include "game/Traits/PrimarySkillHealResistBuffTraitSO.h"
#include "game/Traits/PrimarySkillIgnoreMagicalResistTraitSO.h"
#include "game/Traits/PrimarySkillIgnorePhysicalResistTraitSO.h"
#include "game/Traits/PrimarySkillLowHealthHealBonusTraitSO.h"
#include "game/Traits/PrimarySkillManaCostMultiplierTraitSO.h"
#include "game/Traits/PrimarySkillReflectDamageWhileStateTraitSO.h"
#include "game/Traits/PrimarySkillRefreshCooldownOnKillTraitSO.h"
#include "game/Traits/PrimarySkillSummonCountTraitSO.h"
#include "game/Traits/PrimarySkillSummonEntryResistTraitSO.h"
#include "game/Traits/PrimarySkillSummonHitDodgeDebuffTraitSO.h"
#include "game/Traits/PrimarySkillSummonOwnerManaRestoreTraitSO.h"
#include "game/Traits/PrimarySkillSummonStatScaleTraitSO.h"
#include "game/Traits/PrimarySkillTargetPolicyTraitSO.h"

namespace game {

// Class and name are separate arguments, and the compiler does not check that they agree. In every
// pair below the name is spelled like the class. Renaming a class therefore leaves its string as
// it was, and changing the string changes the name under which the type is registered.
void RegisterTraitCatalogAssetTypes() {
  eng::AssetDatabase::RegisterType<CharacterStatTraitSO>("CharacterStatTraitSO");
  eng::AssetDatabase::RegisterType<BattleBehaviorTraitSO>("BattleBehaviorTraitSO");
  // Works through OnApplied and OnRemoved instead of the cast hooks.
  eng::AssetDatabase::RegisterType<PrimarySkillTargetPolicyTraitSO>(
      "PrimarySkillTargetPolicyTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillCooldownMultiplierTraitSO>(
      "PrimarySkillCooldownMultiplierTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillManaCostMultiplierTraitSO>(
      "PrimarySkillManaCostMultiplierTraitSO");
  // This trait and the next both read the key "ignorePercent" but write different SkillContext
  // fields. If their names were swapped, the data would still fit and the wrong resistance would
  // be ignored.
  eng::AssetDatabase::RegisterType<PrimarySkillIgnorePhysicalResistTraitSO>(
      "PrimarySkillIgnorePhysicalResistTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillIgnoreMagicalResistTraitSO>(
      "PrimarySkillIgnoreMagicalResistTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillDualCastTraitSO>("PrimarySkillDualCastTraitSO");
  // Tests context.target before the cast, unlike the heal resistance buff below, which uses
  // context.healedTarget after it.
  eng::AssetDatabase::RegisterType<PrimarySkillLowHealthHealBonusTraitSO>(
      "PrimarySkillLowHealthHealBonusTraitSO");
  eng::AssetDatabase::RegisterType<AcidBombProjectileCountTraitSO>(
      "AcidBombProjectileCountTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeCrossRangeTraitSO>(
      "ExplosiveChargeCrossRangeTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeDiagonalTraitSO>(
      "ExplosiveChargeDiagonalTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeCenterDamageTraitSO>(
      "ExplosiveChargeCenterDamageTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeSplashDamageTraitSO>(
      "ExplosiveChargeSplashDamageTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillDurationBonusTraitSO>(
      "PrimarySkillDurationBonusTraitSO");
  // The five summon traits from here on spawn nothing. Each leaves values in the SkillContext
  // under SkillRuntimeKeys before the cast.
  eng::AssetDatabase::RegisterType<PrimarySkillSummonCountTraitSO>(
      "PrimarySkillSummonCountTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillSummonEntryResistTraitSO>(
      "PrimarySkillSummonEntryResistTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillSummonHitDodgeDebuffTraitSO>(
      "PrimarySkillSummonHitDodgeDebuffTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillSummonOwnerManaRestoreTraitSO>(
      "PrimarySkillSummonOwnerManaRestoreTraitSO");
  // One class serves two stats: its scaledStat value picks max health (0) or attack (1), so no
  // second registration is needed.
  eng::AssetDatabase::RegisterType<PrimarySkillSummonStatScaleTraitSO>(
      "PrimarySkillSummonStatScaleTraitSO");
  eng::AssetDatabase::RegisterType<AcidBombAttackDebuffTraitSO>("AcidBombAttackDebuffTraitSO");
  eng::AssetDatabase::RegisterType<AcidBombDamageOverTimeTraitSO>("AcidBombDamageOverTimeTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargeAttackSpeedDebuffTraitSO>(
      "ExplosiveChargeAttackSpeedDebuffTraitSO");
  eng::AssetDatabase::RegisterType<ExplosiveChargePhysicalResistDebuffTraitSO>(
      "ExplosiveChargePhysicalResistDebuffTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillAreaAttackSpeedDebuffTraitSO>(
      "PrimarySkillAreaAttackSpeedDebuffTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillBuffCasterStatWhileStateTraitSO>(
      "PrimarySkillBuffCasterStatWhileStateTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillApplyStatModifierTraitSO>(
      "PrimarySkillApplyStatModifierTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillCooldownReduceOnCriticalHealTraitSO>(
      "PrimarySkillCooldownReduceOnCriticalHealTraitSO");
  // Runs after the cast and damages context.target, provided it is an opponent.
  eng::AssetDatabase::RegisterType<PrimarySkillExecuteThresholdTraitSO>(
      "PrimarySkillExecuteThresholdTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillHealResistBuffTraitSO>(
      "PrimarySkillHealResistBuffTraitSO");
  // Its Read takes no keys beyond the base ones, so the registered type alone sets its behaviour.
  eng::AssetDatabase::RegisterType<PrimarySkillRefreshCooldownOnKillTraitSO>(
      "PrimarySkillRefreshCooldownOnKillTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillCritDamageResistTraitSO>(
      "PrimarySkillCritDamageResistTraitSO");
  // Reacts to damage its holder takes, not to a cast, and only while the timed state named in its
  // data is present.
  eng::AssetDatabase::RegisterType<PrimarySkillReflectDamageWhileStateTraitSO>(
      "PrimarySkillReflectDamageWhileStateTraitSO");
  eng::AssetDatabase::RegisterType<PrimarySkillEmergencyHealOnLowHealthTraitSO>(
      "PrimarySkillEmergencyHealOnLowHealthTraitSO");
}

}  // namespace game
