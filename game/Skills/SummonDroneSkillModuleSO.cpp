/*
 * Summons units for the caster in place of the skill's normal hit. ExecuteImpact combines the
 * values that traits left in the context with this module's own settings and tops up the caster's
 * living summons to the wanted count. CreateSummonRuntime derives each unit's stats from the
 * summon template and the caster's level and intelligence, and the battle service then adds it to
 * the caster's side. Counting and adding must use the same owner id, or existing summons would not
 * be found.
 */
#include "game/Skills/SummonDroneSkillModuleSO.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/SkillContext.h"
#include "game/Characters/StatModifier.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Skills/SkillModuleTargeting.h"

namespace game {

bool SummonDroneSkillModuleSO::TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                                                const SkillResolvedData&,
                                                std::shared_ptr<BattleUnitRuntime>& target,
                                                int32_t& requiredRange) const {
  // Summoning needs no enemy, so the cast can start at any distance from one.
  return SkillModuleTargeting::TargetSelf(caster, target, requiredRange);
}

std::string SummonDroneSkillModuleSO::BuildSummonOwnerId(const CharacterBase* caster) {
  if (!caster) return {};
  // Built from the object's instance id and not from the character, so two casters of the same
  // kind keep separate summon counts.
  return eng::Text::Format("SummonOwner:{0}", caster->GetGameObject().InstanceId());
}

void SummonDroneSkillModuleSO::AddPermanentStatModifier(CharacterStat* stat, float value,
                                                        const std::string& sourceId) {
  // A value close to zero would change nothing, so no modifier is added for it.
  if (!stat || eng::Mathf::Approximately(value, 0.0f)) return;
  stat->AddModifier(std::make_shared<StatModifier>(value, StatModType::Flat,
                                                   StatModDuration::Permanent,
                                                   StatModSourceType::Buff, sourceId, 0.0f));
}

std::shared_ptr<CharacterRuntime> SummonDroneSkillModuleSO::CreateSummonRuntime(
    const CharacterRuntime& casterRuntime, float attackFromIntelligence, float attackScale,
    float healthScale, float physicalResist, float magicResist, float hitDodgeDebuffPercent,
    float hitDodgeDebuffDuration, float ownerManaRestoreOnHit) const {
  const std::shared_ptr<const CharacterStatTemplateSO> unitTemplate = summonTemplate.get();
  if (!unitTemplate) return nullptr;
  auto summon = std::make_shared<CharacterRuntime>(unitTemplate, unitTemplate->CharacterName, 1, 0,
                                                   100, std::vector<TeamSkill>{}, 0);
  // Comes before the scaling below, so that the health factor applies to the base value at the
  // caster's level.
  summon->ResetToLevel(std::max(1, casterRuntime.Level()));
  CharacterStats* stats = summon->Stats();
  // Without stats there is nothing to scale, and the summon is returned without resist bonuses or
  // on-hit effects.
  if (!stats) return summon;
  const float intelligence =
      casterRuntime.Stats() ? casterRuntime.Stats()->Intelligence.GetValue() : 0.0f;
  // Replaces the template's attack instead of adding to it. With scale 1, ratio 0.5 and
  // intelligence 53 the product is 26.5, which half-even rounding turns into 26. The result is
  // never below 1.
  stats->Attack.BaseValue = eng::Mathf::RoundHalfEven(
      std::max(1.0f, attackScale * std::max(0.0f, attackFromIntelligence) * intelligence));
  stats->MaxHealth.BaseValue =
      eng::Mathf::RoundHalfEven(std::max(1.0f, healthScale * stats->MaxHealth.BaseValue));
  // Filled after the maximum has been rescaled; done earlier, the summon would start with health
  // that belongs to the old maximum.
  stats->CurrentHealth = stats->MaxHealth.GetValue();
  stats->CurrentMana = stats->MaxMana.GetValue();
  AddPermanentStatModifier(&stats->PhysicalResist, physicalResist, "SummonDrone.PRes");
  AddPermanentStatModifier(&stats->MagicResist, magicResist, "SummonDrone.MRes");
  summon->ConfigureSummonOnHitEffects(hitDodgeDebuffPercent, hitDodgeDebuffDuration,
                                      ownerManaRestoreOnHit);
  return summon;
}

bool SummonDroneSkillModuleSO::ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                                             DamageResult& damageResult) const {
  damageResult = DamageResult{};
  if (!context) return false;
  CharacterBase* caster = context->caster.Get();
  if (!caster) return false;
  const std::shared_ptr<CharacterRuntime> casterRuntime = caster->Runtime();
  const std::shared_ptr<BattleUnitRuntime> casterUnit = caster->ActiveBattleRuntime();
  const std::shared_ptr<SkillBattleService> battle =
      casterUnit ? casterUnit->SkillBattle() : nullptr;
  // Returning false offers the impact to later modules and then to the default hit, which
  // PrimarySkillCaster withholds when the target is the caster itself.
  if (!casterRuntime || !casterUnit || !summonTemplate.get() || !battle) return false;

  const std::string ownerId = BuildSummonOwnerId(caster);
  // A count in the context replaces baseSummonCount and is not added to it. Zero or less still
  // asks for one summon.
  const int32_t wanted =
      std::max(1, context->RuntimeValueOr<int32_t>(RuntimeKeySummonCount, baseSummonCount));
  const int32_t living = battle->CountLivingSummons(casterUnit->Side(), ownerId);
  // With 3 wanted and 2 living, one is added. At or above the wanted count this is zero or
  // negative, the loop below does not run, and the cast still succeeds.
  const int32_t toAdd = wanted - living;

  // A positive value from the context overrides the module's own setting; zero or less means it
  // was not given. The intelligence ratio follows the same rule.
  const float healthBase =
      context->summonHealthScale > 0.0f ? context->summonHealthScale : baseHealthScale;
  const float intelligenceRatio =
      context->intelligenceRatio > 0.0f ? context->intelligenceRatio : attackFromIntelligenceRatio;
  const float healthAdd = context->RuntimeValueOr<float>(RuntimeKeyHealthScaleAdd, 0.0f);
  const float attackAdd = context->RuntimeValueOr<float>(RuntimeKeyAttackScaleAdd, 0.0f);
  // Defaults to 1 because it multiplies, while the additive bonuses around it default to 0.
  const float attackMultiplier =
      context->RuntimeValueOr<float>(RuntimeKeyAttackScaleMultiplier, 1.0f);
  const float physicalAdd = context->RuntimeValueOr<float>(RuntimeKeyPhysicalResistBonus, 0.0f);
  const float magicAdd = context->RuntimeValueOr<float>(RuntimeKeyMagicResistBonus, 0.0f);
  const float dodgePercent = context->RuntimeValueOr<float>(RuntimeKeyHitDodgeDebuffPercent, 0.0f);
  const float dodgeDuration =
      std::max(0.0f, context->RuntimeValueOr<float>(RuntimeKeyHitDodgeDebuffDuration, 0.0f));
  const float manaRestore =
      std::max(0.0f, context->RuntimeValueOr<float>(RuntimeKeyOwnerManaRestoreOnHit, 0.0f));

  // An add of 0.2 and a multiplier of 1.5 give 1.8. A negative outcome becomes 0, which leaves the
  // summon with the minimum attack of 1.
  const float attackScale = std::max(0.0f, (1.0f + attackAdd) * std::max(0.0f, attackMultiplier));
  // The bonus scales the base: an add of 0.5 on a base of 0.4 gives 0.6.
  const float healthScale = std::max(0.1f, (1.0f + healthAdd) * healthBase);
  const float physical = basePhysicalResistBonus + physicalAdd;
  const float magic = baseMagicResistBonus + magicAdd;

  int32_t spawned = 0;
  for (int32_t i = 0; i < toAdd; ++i) {
    auto summon = CreateSummonRuntime(*casterRuntime, intelligenceRatio, attackScale, healthScale,
                                      physical, magic, dodgePercent, dodgeDuration, manaRestore);
    if (!summon) continue;
    summon->SetBasicAttackDamageType(summonAttackDamageType);
    // Bound before the unit is handed to the battle, so the owner link is already in place when
    // the summon is added.
    summon->BindSummonOwner(casterRuntime);
    std::shared_ptr<BattleUnitRuntime> added;
    // Counts only units the battle accepted and handed back; a refusal does not stop the remaining
    // attempts.
    if (battle->TryAddSummonUnit(summon, casterUnit->Side(), ownerId, added) && added) ++spawned;
  }

  context->skipDefaultImpact = true;
  context->target = caster;
  // Left in the context for after-cast traits, which receive the same object. It is 0 when the
  // caster already had enough summons.
  context->SetRuntime<int32_t>(RuntimeKeySpawnedCount, spawned);
  return true;
}

void SummonDroneSkillModuleSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("summonTemplate", summonTemplate);
  reader.Read("baseSummonCount", baseSummonCount);
  reader.Read("attackFromIntelligenceRatio", attackFromIntelligenceRatio);
  reader.Read("baseHealthScale", baseHealthScale);
  reader.Read("summonAttackDamageType", summonAttackDamageType);
  reader.Read("basePhysicalResistBonus", basePhysicalResistBonus);
  reader.Read("baseMagicResistBonus", baseMagicResistBonus);
}

// ExecuteImpact declines while summonTemplate yields nothing, so the reference has to be resolved
// before the skill can summon.
void SummonDroneSkillModuleSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(summonTemplate, "summonTemplate");
}

}  // namespace game
