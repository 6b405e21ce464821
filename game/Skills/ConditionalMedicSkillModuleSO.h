/*
 * Declares a skill module that serves both halves of a cast: it picks the target through one
 * interface and carries out the impact through the other. The searches for units are static, so
 * they see none of the module's settings and depend on what is passed to them. Both cast methods
 * are const, so the progress of a cast belongs in the context or in the units and not in these
 * fields.
 */
#pragma once

#include <memory>

#include "engine/core/Vector3.h"
#include "engine/io/AssetRef.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/ISkillBattleTargetResolver.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

class CharacterBase;
class SkillProjectileStyleSO;

// Heals the most wounded ally below a threshold, otherwise strikes an enemy; a dual cast does
// both at a reduced effect.
class ConditionalMedicSkillModuleSO : public SkillModuleSO,
                                      public ISkillBattleTargetResolver,
                                      public ISkillCustomImpactExecutor {
 public:
  float healThreshold = 0.5f;
  bool includeSelfWhenHealing = true;
  eng::AssetRef<SkillProjectileStyleSO> healProjectileStyle;
  eng::AssetRef<SkillProjectileStyleSO> damageProjectileStyle;
  eng::Vector3 projectileOriginOffset{0.15f, 0.18f, 0.0f};
  eng::Vector3 projectileTargetOffset{0.0f, 0.18f, 0.0f};

  // The battle caster reads target and requiredRange after a true result only, and then raises a
  // negative range to 0.
  bool TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                        const SkillResolvedData& resolvedData,
                        std::shared_ptr<BattleUnitRuntime>& target,
                        int32_t& requiredRange) const override;
  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                     DamageResult& damageResult) const override;

  // Being static, this can't read healThreshold or includeSelfWhenHealing; the caller has to hand
  // in the values it wants.
  static std::shared_ptr<BattleUnitRuntime> FindLowestHealthAllyBelowThreshold(
      const std::shared_ptr<BattleUnitRuntime>& caster, float threshold, bool includeSelf);
  static std::shared_ptr<BattleUnitRuntime> FindLowestHealthAlly(
      const std::shared_ptr<BattleUnitRuntime>& caster, bool includeSelf);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  // useThreshold is separate from threshold, so a search without a limit needs no reserved
  // threshold value.
  static std::shared_ptr<BattleUnitRuntime> FindLowest(
      const std::shared_ptr<BattleUnitRuntime>& caster, float threshold, bool useThreshold,
      bool includeSelf);
  static std::shared_ptr<BattleUnitRuntime> FindPreferredEnemyTarget(
      const std::shared_ptr<BattleUnitRuntime>& caster);
  static bool IsValidAllyTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                                const std::shared_ptr<BattleUnitRuntime>& candidate,
                                bool includeSelf);
  eng::Vector3 GetProjectileOrigin(const CharacterBase* caster) const;
  eng::Vector3 GetProjectileTargetPosition(const CharacterBase* target) const;
};

}  // namespace game
