/*
 * Weakens incoming critical hits while the required state is active, by editing the DamageInfo
 * before the damage is taken.
 */
#include "game/Traits/PrimarySkillCritDamageResistTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

void PrimarySkillCritDamageResistTraitSO::OnBeforeTakeDamage(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] DamageInfo& damageInfo) const {
  if (!runtime.HasTimedState(requiredStateKey)) return;
  if (!damageInfo.CanCrit || !(damageInfo.CritMultiplier > 1.0f)) return;
  // Only the part above 1 shrinks, so a critical hit never drops below normal damage: 2.0 with a
  // 0.8 reduction becomes 1.2.
  damageInfo.CritMultiplier = 1.0f + (damageInfo.CritMultiplier - 1.0f) *
                                         (1.0f - std::clamp(critBonusReductionPercent, 0.0f, 1.0f));
}

void PrimarySkillCritDamageResistTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("critBonusReductionPercent", critBonusReductionPercent);
}

}  // namespace game
