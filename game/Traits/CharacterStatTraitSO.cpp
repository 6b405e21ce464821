/*
 * Puts a permanent modifier on one stat when the trait is applied and takes it off when the trait
 * is removed. Only sourceKey links the two hooks, so both must be given the same key.
 */
#include "game/Traits/CharacterStatTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/StatModifier.h"

namespace game {

void CharacterStatTraitSO::OnApplied([[maybe_unused]] CharacterRuntime& runtime,
                                     [[maybe_unused]] const std::string& sourceKey) const {
  CharacterStats* stats = runtime.Stats();
  CharacterStat* stat = stats ? stats->GetStat(targetStat) : nullptr;
  // A character without stats, or without this stat, is left unchanged.
  if (!stat) return;
  stat->AddModifier(std::make_shared<StatModifier>(value, modType, StatModDuration::Permanent,
                                                   StatModSourceType::Equipment, sourceKey));
}

void CharacterStatTraitSO::OnRemoved([[maybe_unused]] CharacterRuntime& runtime,
                                     [[maybe_unused]] const std::string& sourceKey) const {
  CharacterStats* stats = runtime.Stats();
  // Removal goes by key, not by value or type, so modifiers on this stat that share the key go
  // together.
  if (CharacterStat* stat = stats ? stats->GetStat(targetStat) : nullptr)
    stat->RemoveAllModifiersFromSource(sourceKey);
}

void CharacterStatTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("targetStat", targetStat);
  reader.Read("value", value);
  reader.Read("modType", modType);
}

}  // namespace game
