/*
 * Scales up the heal multiplier in the SkillContext when the target's health share is under a
 * limit. The test runs before the cast, so it sees the health from before the heal.
 */
#include "game/Traits/PrimarySkillLowHealthHealBonusTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillLowHealthHealBonusTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  const CharacterBase* target = context.target.Get();
  const CharacterStats* stats = target ? target->Stats() : nullptr;
  if (!stats) return;
  const float maximum = stats->MaxHealth.GetValue();
  if (!(maximum > 0.0f)) return;
  const float ratio = std::clamp(stats->CurrentHealth / maximum, 0.0f, 1.0f);
  // The limit itself does not qualify: at 0.3, 299 of 1000 health gets the bonus and 300 does not.
  // Two traits of 0.3 multiply to 1.69.
  if (ratio < std::clamp(healthThreshold, 0.0f, 1.0f))
    context.finalHealMultiplier *= 1.0f + std::max(bonusMultiplier, 0.0f);
}

void PrimarySkillLowHealthHealBonusTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("healthThreshold", healthThreshold);
  reader.Read("bonusMultiplier", bonusMultiplier);
}

}  // namespace game
