#include "game/Traits/ExplosiveChargeAttackSpeedDebuffTraitSO.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargeAttackSpeedDebuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  const SkillHitList hits = TraitEffects::HitList(context, SkillRuntimeKeys::ExplosiveHitTargets);
  if (!hits) return;
  const int frame = eng::Time::FrameCount();
  for (size_t i = 0; i < hits->size(); ++i) {
    const auto& target = (*hits)[i];
    if (!target || !target->IsAlive() || !target->Stats()) continue;
    TraitEffects::AddTemporaryModifier(&target->Stats()->AttackSpeedMultiplier,
                                       -std::abs(attackSpeedMultiplierPenalty),
                                       StatModType::Percent, StatModSourceType::Debuff,
                                       eng::Text::Format("{0}|ASDown|{1}|{2}", traitId, frame, i),
                                       std::max(durationSeconds, 0.1f));
  }
}

void ExplosiveChargeAttackSpeedDebuffTraitSO::Read(const eng::Json& json,
                                                   eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("attackSpeedMultiplierPenalty", attackSpeedMultiplierPenalty);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
