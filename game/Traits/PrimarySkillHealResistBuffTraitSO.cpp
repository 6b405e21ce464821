/*
 * Puts timed flat bonuses on the resistances of the unit a primary skill healed. It works from
 * context.healedTarget rather than context.target, and does nothing when that is null or has no
 * stats. Each resistance gets its own modifier, both with the same duration.
 */
#include "game/Traits/PrimarySkillHealResistBuffTraitSO.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillHealResistBuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  const CharacterBase* unit = context.healedTarget.Get();
  CharacterStats* stats = unit && unit->Runtime() ? unit->Runtime()->Stats() : nullptr;
  if (!stats) return;
  // A zero or negative authored duration still yields a short buff of 0.01 seconds.
  const float duration = std::max(durationSeconds, 0.01f);
  // Frame number and random part make it unlikely that two casts share a source id, even within
  // one frame.
  const std::string prefix = eng::Text::Format(
      "{0}|HealBuff|{1}|{2}", traitId, eng::Time::FrameCount(), eng::Random::Range(0, 100000));
  // Zero adds no modifier, while a negative value passes and lowers the resistance.
  if (physicalResistBonus != 0.0f)
    TraitEffects::AddTemporaryModifier(&stats->PhysicalResist, physicalResistBonus,
                                       StatModType::Flat, StatModSourceType::Buff, prefix + "_PRes",
                                       duration);
  if (magicResistBonus != 0.0f)
    TraitEffects::AddTemporaryModifier(&stats->MagicResist, magicResistBonus, StatModType::Flat,
                                       StatModSourceType::Buff, prefix + "_MRes", duration);
}

void PrimarySkillHealResistBuffTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("physicalResistBonus", physicalResistBonus);
  reader.Read("magicResistBonus", magicResistBonus);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
