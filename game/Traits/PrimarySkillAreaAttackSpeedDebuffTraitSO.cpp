/*
 * After a primary cast, slows the attacks of living opponents near the caster, provided the caster
 * is in the required timed state. The caster's battle record leads to the battle, the battle to
 * the opposing units, and those within reach get a timed debuff. The skill's own target and damage
 * result play no part.
 */
#include "game/Traits/PrimarySkillAreaAttackSpeedDebuffTraitSO.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Battle/BattleGrid.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillAreaAttackSpeedDebuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  const auto record = TraitEffects::BattleRecord(runtime);
  const auto battle = record ? record->SkillBattle() : nullptr;
  if (!record || !battle || !runtime.HasTimedState(requiredStateKey)) return;
  // A negative radius is treated as 0.
  const int32_t reach = std::max(radius, int32_t{0});
  const int frame = eng::Time::FrameCount();
  const BattleUnitList& opponents = battle->GetOpposingUnits(record->Side());
  for (size_t i = 0; i < opponents.size(); ++i) {
    const auto& unit = opponents[i];
    if (!unit || !unit->IsAlive()) continue;
    const CharacterBase* character = unit->Character();
    if (!character || !character->Runtime() || !character->Stats()) continue;
    // The limit is inclusive: with radius 1, a unit at distance 1 is slowed and one at distance 2
    // is skipped.
    if (BattleGrid::GetGridDistance(record.get(), unit.get()) > reach) continue;
    // Frame and list index keep the keys apart between units and between frames: trait T in frame
    // 120 gives the unit at index 3 the key "T|ASDown|120|3".
    TraitEffects::AddTemporaryModifier(&character->Stats()->AttackSpeedMultiplier,
                                       attackSpeedMultiplierPenalty, StatModType::Percent,
                                       StatModSourceType::Debuff,
                                       eng::Text::Format("{0}|ASDown|{1}|{2}", traitId, frame, i),
                                       std::max(durationSeconds, 0.01f));
  }
}

void PrimarySkillAreaAttackSpeedDebuffTraitSO::Read(const eng::Json& json,
                                                    eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("radius", radius);
  reader.Read("attackSpeedMultiplierPenalty", attackSpeedMultiplierPenalty);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
