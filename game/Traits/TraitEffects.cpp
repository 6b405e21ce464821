/*
 * Shared helpers for the traits: they build timed stat modifiers and fixed damage, keep running
 * totals in a SkillContext and tell opponents from allies. They hold no state of their own;
 * results go to the stat, the context or the caller.
 */
#include "game/Traits/TraitEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStat.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/StatModifier.h"

namespace game {

void TraitEffects::AddTemporaryModifier(CharacterStat* stat, float value, StatModType modType,
                                        StatModSourceType sourceType, const std::string& sourceId,
                                        float durationSeconds) {
  // Callers may pass a null stat, which is ignored.
  if (!stat) return;
  stat->AddModifier(std::make_shared<StatModifier>(value, modType, StatModDuration::Temporary,
                                                   sourceType, sourceId, durationSeconds));
}

DamageInfo TraitEffects::FixedDamage(float amount, DamageType type,
                                     std::shared_ptr<CharacterRuntime> source, std::string sourceId,
                                     bool reflected) {
  DamageInfo info;
  info.BaseDamage = amount;
  info.Type = type;
  // Crits are switched off, with a neutral multiplier of 1, so the amount is not raised by a
  // critical hit.
  info.CanCrit = false;
  info.CritChance = 0.0f;
  info.CritMultiplier = 1.0f;
  info.IsReflectedDamage = reflected;
  info.SourceRuntime = std::move(source);
  info.SourceId = std::move(sourceId);
  return info;
}

SkillHitList TraitEffects::HitList(const SkillContext& context, const char* key) {
  SkillHitList list;
  // The success flag is dropped, so callers must test the returned list, as DebuffHitTargets does.
  context.TryGetRuntime<SkillHitList>(key, list);
  return list;
}

void TraitEffects::DebuffHitTargets(const SkillContext& context, const char* hitListKey,
                                    CharacterStat CharacterStats::*stat, float penalty,
                                    const std::string& traitId, const char* tag,
                                    float durationSeconds) {
  const SkillHitList hits = HitList(context, hitListKey);
  if (!hits) return;
  const int frame = eng::Time::FrameCount();
  for (size_t i = 0; i < hits->size(); ++i) {
    const auto& target = (*hits)[i];
    if (!target || !target->IsAlive() || !target->Stats()) continue;
    // The sign is forced: a penalty of 0.2 or -0.2 both apply as -0.2. The index in the source id
    // keeps entries of one list apart, even if a target appears twice.
    AddTemporaryModifier(&(target->Stats()->*stat), -std::abs(penalty), StatModType::Percent,
                         StatModSourceType::Debuff,
                         eng::Text::Format("{0}|{1}|{2}|{3}", traitId, tag, frame, i),
                         std::max(durationSeconds, 0.1f));
  }
}

std::shared_ptr<BattleUnitRuntime> TraitEffects::BattleRecord(const CharacterRuntime& runtime) {
  const CharacterBase* unit = runtime.OwnerCharacter();
  return unit ? unit->ActiveBattleRuntime() : nullptr;
}

void TraitEffects::AddInt(SkillContext& context, const char* key, int32_t amount) {
  const int32_t stored = context.RuntimeValueOr<int32_t>(key, 0);
  // Summing in 64 bits avoids overflow before the cap: 2147483647 plus 1 is stored as 2147483647.
  const int64_t sum = static_cast<int64_t>(stored) + amount;
  context.SetRuntime<int32_t>(
      key, static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

void TraitEffects::AddFloat(SkillContext& context, const std::string& key, float amount) {
  // A missing key counts as 0, so the first trait to add creates the total.
  context.SetRuntime<float>(key, context.RuntimeValueOr<float>(key, 0.0f) + amount);
}

float TraitEffects::StoredFloat(const SkillContext& context, const std::string& key,
                                float fallback) {
  return context.RuntimeValueOr<float>(key, fallback);
}

bool TraitEffects::IsOpponentOf(const CharacterRuntime& holder, const CharacterBase* unit) {
  // The holder is never its own opponent, which rules out self-targeted casts.
  if (!unit || !unit->Runtime() || unit->Runtime().get() == &holder) return false;
  const auto mine = BattleRecord(holder);
  const auto theirs = unit->ActiveBattleRuntime();
  // Sides can be compared only when both units have a battle record. If either lacks one, any unit
  // other than the holder counts as an opponent.
  if (mine && theirs) return mine->Side() != theirs->Side();
  return true;
}

}  // namespace game
