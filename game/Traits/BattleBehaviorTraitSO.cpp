/*
 * Changes how a character acts in battle at the moment the trait is applied, by shifting its cast
 * chance and, if asked, swapping its target policy.
 */
#include "game/Traits/BattleBehaviorTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

void BattleBehaviorTraitSO::OnApplied([[maybe_unused]] CharacterRuntime& runtime,
                                      [[maybe_unused]] const std::string& sourceKey) const {
  // Added to the current chance, not set, so a current 0.2 with 0.1 added becomes 0.3.
  runtime.SetCurrentSkillCastChance(runtime.CurrentSkillCastChance() + addSkillCastChance);
  if (overrideTargetPolicy) runtime.SetCurrentTargetPolicy(targetPolicy);
}

void BattleBehaviorTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("addSkillCastChance", addSkillCastChance);
  reader.Read("overrideTargetPolicy", overrideTargetPolicy);
  reader.Read("targetPolicy", targetPolicy);
}

}  // namespace game
