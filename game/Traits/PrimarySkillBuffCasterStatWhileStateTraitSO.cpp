/*
 * Buffs one of the caster's own stats after a primary cast, but only while the required timed
 * state is running.
 */
#include "game/Traits/PrimarySkillBuffCasterStatWhileStateTraitSO.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillBuffCasterStatWhileStateTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  CharacterStats* stats = runtime.Stats();
  if (!stats || !runtime.HasTimedState(requiredStateKey)) return;
  // The buff gets the state's remaining time as its length: a cast with 2.5 seconds left gives 2.5
  // seconds. That time is read once, so extending the state later does not lengthen a buff already
  // given.
  TraitEffects::AddTemporaryModifier(
      stats->GetStat(statType), value, modType, StatModSourceType::Buff,
      eng::Text::Format("{0}|StateBuff|{1}", traitId, eng::Time::FrameCount()),
      std::max(runtime.GetTimedStateRemaining(requiredStateKey), 0.01f));
}

void PrimarySkillBuffCasterStatWhileStateTraitSO::Read(const eng::Json& json,
                                                       eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("statType", statType);
  reader.Read("value", value);
  reader.Read("modType", modType);
}

}  // namespace game
