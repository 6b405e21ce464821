/*
 * Carries the numbers and shared state of one cast from its start to its impact. The constructor
 * copies the resolved level values, so a cast keeps the numbers it began with. Damage and heal
 * amounts are computed on demand from those copies and the caster's current stats, then packed for
 * a hit. A keyed bag and the deferred-impact flags let separate steps pass results to each other.
 */
#include "game/Characters/SkillContext.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillDefinitionSO.h"

namespace game {

// Level is raised to at least 1 and cost and timings to at least 0, so even an all-zero result
// gives a level 1 context. Damage values and ratios are taken as they are.
SkillContext::SkillContext(std::shared_ptr<const SkillDefinitionSO> skill,
                           const SkillResolvedData& resolved, CharacterBase* casterUnit,
                           CharacterBase* targetUnit)
    : definition(std::move(skill)),
      skillLevel(std::max(resolved.skillLevel, int32_t{1})),
      manaCost(std::max(resolved.manaCost, 0.0f)),
      caster(casterUnit),
      target(targetUnit),
      baseDamage(resolved.baseDamage),
      attackRatio(resolved.attackRatio),
      intelligenceRatio(resolved.intelligenceRatio),
      summonHealthScale(resolved.summonHealthScale),
      fortifyDuration(resolved.fortifyDuration),
      fortifyPhysicalResistBonus(resolved.fortifyPhysicalResistBonus),
      fortifyMagicResistBonus(resolved.fortifyMagicResistBonus),
      cooldown(std::max(resolved.cooldown, 0.0f)),
      windupTime(std::max(resolved.windupTime, 0.0f)),
      castTime(std::max(resolved.castTime, 0.0f)),
      recoverTime(std::max(resolved.recoverTime, 0.0f)) {}

// Stats are read at call time. With base 10, attack 50 at ratio 1.2 and no intelligence share, the
// sum is 70; a multiplier of 1.5 makes it 105. When the caster is gone, the base damage alone is
// scaled, and a negative multiplier counts as 0.
float SkillContext::ComputeFinalDamage() const {
  float attack = 0.0f;
  float intelligence = 0.0f;
  if (const CharacterBase* unit = caster.Get()) {
    if (const CharacterStats* stats = unit->Stats()) {
      attack = stats->Attack.GetValue();
      intelligence = stats->Intelligence.GetValue();
    }
  }
  return (baseDamage + attack * attackRatio + intelligence * intelligenceRatio) *
         std::max(finalDamageMultiplier, 0.0f);
}

// Healing shares baseDamage and the intelligence ratio with damage but leaves attack out.
float SkillContext::ComputeFinalHeal() const {
  float intelligence = 0.0f;
  if (const CharacterBase* unit = caster.Get())
    if (const CharacterStats* stats = unit->Stats()) intelligence = stats->Intelligence.GetValue();
  return (baseDamage + intelligence * intelligenceRatio) * std::max(finalHealMultiplier, 0.0f);
}

std::shared_ptr<CharacterRuntime> SkillContext::CasterRuntime() const {
  const CharacterBase* unit = caster.Get();
  return unit ? unit->Runtime() : nullptr;
}

std::string SkillContext::SkillId(std::string_view fallback) const {
  return definition ? definition->skillId : std::string(fallback);
}

DamageInfo SkillContext::BuildSkillDamageInfo(float damage, DamageType type,
                                              std::string_view fallbackSourceId) const {
  DamageInfo info;
  info.BaseDamage = damage;
  info.Type = type;
  // A crit is permitted even without a caster, but the chance then stays 0.
  info.CanCrit = true;
  info.CritChance = 0.0f;
  info.CritMultiplier = 1.0f;
  if (const CharacterBase* unit = caster.Get()) {
    if (const CharacterStats* stats = unit->Stats()) {
      info.CritChance = stats->CriticalRate.GetValue();
      info.CritMultiplier = stats->CriticalDamage.GetValue();
    }
  }
  info.IgnorePhysicalResistPercent = std::clamp(ignorePhysicalResistPercent, 0.0f, 1.0f);
  info.IgnoreMagicalResistPercent = std::clamp(ignoreMagicalResistPercent, 0.0f, 1.0f);
  info.IsReflectedDamage = false;
  info.SourceRuntime = CasterRuntime();
  info.SourceId = definition ? definition->skillId : std::string(fallbackSourceId);
  return info;
}

bool SkillContext::IsBlankKey(std::string_view key) { return eng::Text::IsBlank(key); }

// Blank keys are never stored, so they are never found either.
const std::any* SkillContext::Find(std::string_view key) const {
  if (IsBlankKey(key)) return nullptr;
  const auto it = bag_.find(std::string(key));
  return it == bag_.end() ? nullptr : &it->second;
}

void SkillContext::ClearRuntime(std::string_view key) {
  if (IsBlankKey(key)) return;
  bag_.erase(std::string(key));
}

// Call this before the impact can complete: it resets the resolved flag, so an earlier completion
// would be lost.
void SkillContext::BeginDeferredImpact() {
  deferredPending_ = true;
  deferredResolved_ = false;
}

void SkillContext::CompleteDeferredImpact() { deferredResolved_ = true; }

// The damage result is stored before the flag is raised, so whoever sees the impact as resolved
// can read it. Without a result, an earlier one is left untouched.
void SkillContext::CompleteDeferredImpact(const DamageResult& result, bool hasDamageResult) {
  if (hasDamageResult) {
    executedDamageResult = result;
    hasExecutedDamageResult = true;
  }
  deferredResolved_ = true;
}

}  // namespace game
