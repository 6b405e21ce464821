#include "game/Traits/PrimarySkillReflectDamageWhileStateTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

void PrimarySkillReflectDamageWhileStateTraitSO::OnAfterTakeDamage(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] const DamageInfo& damageInfo,
    [[maybe_unused]] const DamageResult& damageResult) const {
  if (!runtime.HasTimedState(requiredStateKey) || damageInfo.IsReflectedDamage) return;
  if (!(damageResult.FinalDamage > 0.0f)) return;
  const auto& source = damageInfo.SourceRuntime;
  if (!source || source.get() == &runtime || !source->IsAlive()) return;
  const float amount = damageResult.FinalDamage * std::max(reflectPercent, 0.0f);
  if (!(amount > 0.0f)) return;
  DamageInfo reflected;
  reflected.BaseDamage = amount;
  reflected.Type = reflectDamageType;
  reflected.CanCrit = false;
  reflected.CritChance = 0.0f;
  reflected.CritMultiplier = 1.0f;
  reflected.IsReflectedDamage = true;
  reflected.SourceRuntime = runtime.weak_from_this().lock();
  reflected.SourceId = traitId;
  source->TakeDamage(reflected);
}

void PrimarySkillReflectDamageWhileStateTraitSO::Read(const eng::Json& json,
                                                      eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("reflectPercent", reflectPercent);
  reader.Read("reflectDamageType", reflectDamageType);
}

}  // namespace game
