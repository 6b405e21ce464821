/*
 * Declares a defensive skill module that targets its own caster. Its three settings are defaults
 * that a cast's SkillContext can replace, and what a cast changes is kept in that context and the
 * caster's runtime, not in the module.
 */
#pragma once

#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/ISkillBattleTargetResolver.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

class CharacterStat;

// The caster braces itself: flat resistances plus the fortify and taunt states for a while.
class HeavyFortifySkillModuleSO : public SkillModuleSO,
                                  public ISkillBattleTargetResolver,
                                  public ISkillCustomImpactExecutor {
 public:
  // Used twice: as the name of the timed state on the caster and as the context key that holds the
  // final duration.
  static constexpr const char* ActiveStateKey = "HeavyFortify.Active";
  static constexpr const char* DurationBonusRuntimeKey = "HeavyFortify.DurationBonus";

  // Applies when the context's duration is zero or negative; the runtime bonus is added on top.
  float baseDuration = 4.0f;
  float physicalResistBonus = 25.0f;
  float magicResistBonus = 25.0f;

  bool TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                        const SkillResolvedData& resolvedData,
                        std::shared_ptr<BattleUnitRuntime>& target,
                        int32_t& requiredRange) const override;
  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                     DamageResult& damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

 private:
  static float ResolveDurationBonus(const SkillContext& context);
  static void ApplyTemporaryModifier(CharacterStat* stat, float value, const std::string& sourceId,
                                     float duration);
};

}  // namespace game
