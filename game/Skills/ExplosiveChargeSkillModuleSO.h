/*
 * Declares an area attack that chooses its own target and carries out its own impact. The fields
 * hold the base shape and damage, and values stored in a cast's SkillContext under the runtime
 * keys adjust them for that cast without changing the module. BuildExplosionHits only computes who
 * would be hit and how hard, so the pattern can be examined without dealing damage; ExecuteImpact
 * is what applies it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/io/AssetRef.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Common/DamageInfo.h"
#include "game/Skills/ISkillBattleTargetResolver.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

class CharacterBase;
class SkillProjectileStyleSO;

// A thrown charge: flies to the nearest enemy and explodes in a cross on the grid.
class ExplosiveChargeSkillModuleSO : public SkillModuleSO,
                                     public ISkillBattleTargetResolver,
                                     public ISkillCustomImpactExecutor {
 public:
  // This key and the next three are inputs, read when the explosion happens and not at the throw.
  // They are read as int32_t, bool, float and float, so store them with those types.
  static constexpr const char* RuntimeKeyCrossRangeBonus = "ExplosiveCharge.CrossRangeBonus";
  static constexpr const char* RuntimeKeyIncludeDiagonals = "ExplosiveCharge.IncludeDiagonals";
  static constexpr const char* RuntimeKeyCenterDamageMultiplierAdd =
      "ExplosiveCharge.CenterDamageMultiplierAdd";
  static constexpr const char* RuntimeKeySplashDamageMultiplierAdd =
      "ExplosiveCharge.SplashDamageMultiplierAdd";
  // An output: the explosion stores the list of damaged runtimes here, without duplicates.
  static constexpr const char* RuntimeKeyHitTargets = "ExplosiveCharge.HitTargets";

  // Shares ownership of the unit's record, so it stays valid while the hits are worked through.
  struct UnitHit {
    UnitHit(std::shared_ptr<BattleUnitRuntime> unit, float damageMultiplier)
        : Unit(std::move(unit)), DamageMultiplier(damageMultiplier) {}
    std::shared_ptr<BattleUnitRuntime> Unit;
    float DamageMultiplier = 0.0f;
  };

  int32_t effectiveTargetRange = 99;
  // Arm length in cells, before the cast's bonus: 1 plus a bonus of 1 reaches two cells each way.
  int32_t baseCrossRange = 1;
  float centerDamageMultiplier = 1.0f;
  // Applies to arm and diagonal cells alike and does not fall with distance. A runtime add of 0.2
  // makes it 0.9.
  float splashDamageMultiplier = 0.7f;
  DamageType damageType = DamageType::Physical;
  eng::AssetRef<SkillProjectileStyleSO> projectileStyle;
  eng::Vector3 projectileOriginOffset{0.1f, 0.22f, 0.0f};
  eng::Vector3 projectileTargetOffset{0.0f, 0.14f, 0.0f};

  bool TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                        const SkillResolvedData& resolvedData,
                        std::shared_ptr<BattleUnitRuntime>& target,
                        int32_t& requiredRange) const override;
  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                     DamageResult& damageResult) const override;

  // The cells the explosion reaches around center, with their damage factors.
  std::vector<UnitHit> BuildExplosionHits(const SkillContext& context,
                                          const BattleUnitRuntime& casterUnit,
                                          GridCell center) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  static std::shared_ptr<BattleUnitRuntime> SelectNearestEnemy(const BattleUnitRuntime* caster,
                                                               const BattleUnitList* enemies);
  static CharacterBase* ResolvePrimaryTarget(const SkillContext& context,
                                             const BattleUnitRuntime& casterUnit);
  // hasDamageResult is an output and is reset to false on entry.
  DamageResult ApplyExplosion(SkillContext& context, const BattleUnitRuntime& casterUnit,
                              CharacterBase* primaryTarget, bool& hasDamageResult) const;
  static int32_t GetCrossRangeBonus(const SkillContext& context);
  static bool GetIncludeDiagonals(const SkillContext& context);
  static float GetCenterDamageMultiplierAdd(const SkillContext& context);
  static float GetSplashDamageMultiplierAdd(const SkillContext& context);
};

}  // namespace game
