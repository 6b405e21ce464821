/*
 * Heals the character after damage leaves it alive but at low health, once per trait while the
 * required state runs. A second timed state marks the heal as used.
 */
#include "game/Traits/PrimarySkillEmergencyHealOnLowHealthTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

void PrimarySkillEmergencyHealOnLowHealthTraitSO::OnAfterTakeDamage(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] const DamageInfo& damageInfo,
    [[maybe_unused]] const DamageResult& damageResult) const {
  // The key includes traitId, so traits with different ids are used up separately.
  const std::string consumedKey = requiredStateKey + ".ConsumedBy." + traitId;
  CharacterStats* stats = runtime.Stats();
  if (!stats || !runtime.IsAlive() || !runtime.HasTimedState(requiredStateKey)) return;
  if (runtime.HasTimedState(consumedKey)) return;
  const float maximum = stats->MaxHealth.GetValue();
  if (!(maximum > 0.0f)) return;
  // The threshold itself counts as low: 20 of 100 health at 0.2 still heals.
  if (stats->CurrentHealth / maximum > std::clamp(healthThreshold, 0.0f, 1.0f)) return;
  runtime.Heal(maximum * std::max(healPercentOfMaxHealth, 0.0f));
  // The mark gets the state's remaining time, so a later activation can heal again.
  runtime.AddTimedState(consumedKey,
                        std::max(runtime.GetTimedStateRemaining(requiredStateKey), 0.01f));
}

void PrimarySkillEmergencyHealOnLowHealthTraitSO::Read(const eng::Json& json,
                                                       eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("healthThreshold", healthThreshold);
  reader.Read("healPercentOfMaxHealth", healPercentOfMaxHealth);
}

}  // namespace game
