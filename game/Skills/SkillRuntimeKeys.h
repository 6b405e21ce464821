#pragma once

namespace game {

// Keys of the cast context's value bag, shared by the modules that read them and the traits
// that write them. The type each key holds is part of the contract (see SkillContext).
namespace SkillRuntimeKeys {
// int32
inline constexpr const char* AcidAdditionalProjectileCount =
    "AcidBombVolley.AdditionalProjectileCount";
// SkillHitList
inline constexpr const char* AcidHitTargets = "AcidBombVolley.HitTargets";
// int32
inline constexpr const char* ExplosiveCrossRangeBonus = "ExplosiveCharge.CrossRangeBonus";
// bool
inline constexpr const char* ExplosiveIncludeDiagonals = "ExplosiveCharge.IncludeDiagonals";
// float
inline constexpr const char* ExplosiveCenterDamageAdd = "ExplosiveCharge.CenterDamageMultiplierAdd";
inline constexpr const char* ExplosiveSplashDamageAdd = "ExplosiveCharge.SplashDamageMultiplierAdd";
// SkillHitList
inline constexpr const char* ExplosiveHitTargets = "ExplosiveCharge.HitTargets";
// float
inline constexpr const char* FortifyDurationBonus = "HeavyFortify.DurationBonus";
inline constexpr const char* FortifyActive = "HeavyFortify.Active";
// int32
inline constexpr const char* SummonCount = "SummonDrone.Count";
// float
inline constexpr const char* SummonHealthScaleAdd = "SummonDrone.HealthScaleAdd";
inline constexpr const char* SummonAttackScaleAdd = "SummonDrone.AttackScaleAdd";
inline constexpr const char* SummonAttackScaleMultiplier = "SummonDrone.AttackScaleMultiplier";
inline constexpr const char* SummonPhysicalResistBonus = "SummonDrone.PhysicalResistBonus";
inline constexpr const char* SummonMagicResistBonus = "SummonDrone.MagicResistBonus";
inline constexpr const char* SummonHitDodgeDebuffPercent = "SummonDrone.HitDodgeDebuffPercent";
inline constexpr const char* SummonHitDodgeDebuffDuration = "SummonDrone.HitDodgeDebuffDuration";
inline constexpr const char* SummonOwnerManaRestoreOnHit = "SummonDrone.OwnerManaRestoreOnHit";
// int32
inline constexpr const char* SummonSpawnedCount = "SummonDrone.SpawnedCount";
// eng::Ref<eng::GameObject>
inline constexpr const char* AimLineInstance = "AimLineInstance";
// eng::Ref<CharacterBase>
inline constexpr const char* MedicHealTarget = "ConditionalMedic_HealTarget";
inline constexpr const char* MedicDamageTarget = "ConditionalMedic_DamageTarget";
}  // namespace SkillRuntimeKeys

}  // namespace game
