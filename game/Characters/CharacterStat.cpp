/*
 * Turns a base value and its modifier list into one number, and keeps the cached result and the
 * temporary-modifier tallies in step with that list. Adding, removing and ageing all follow the
 * same pattern: adjust the tally for a temporary entry, change the list, then mark the cache
 * stale. The filtering queries at the end read the list directly and leave the cache alone.
 */
#include "game/Characters/CharacterStat.h"

#include <algorithm>

#include "engine/core/Mathf.h"

namespace game {

// Flat and percent amounts are summed separately first, so list order has no effect beyond float
// rounding. Percent values are fractions: 0.1 means ten percent.
float CharacterStat::CalculateValue(const ModifierList& list) const {
  float flat = 0.0f;
  float percent = 0.0f;
  for (const auto& modifier : list) {
    if (!modifier) continue;
    if (modifier->Type == StatModType::Flat) {
      flat += modifier->Value;
    } else if (modifier->Type == StatModType::Percent) {
      percent += modifier->Value;
    }
  }
  // With base 100, flat 20 and percent 0.1, this mode gives 120 + 10 = 130, rounded to a whole
  // number; the other gives 120 * 1.1 = 132, rounded to four decimals. Ties go to the even
  // neighbour.
  if (calculationMode_ == CharacterStatCalculationMode::PercentOnBaseOnly) {
    const float x = (BaseValue + flat) + percent * BaseValue;
    return eng::Mathf::RoundHalfEven(x);
  }
  const float x = (BaseValue + flat) * (1.0f + percent);
  return static_cast<float>(eng::Mathf::RoundHalfEvenTo(static_cast<double>(x), 4));
}

float CharacterStat::Recalculate(uint32_t baseBits) const {
  cachedValue_ = CalculateValue(modifiers_);
  cachedBaseBits_ = baseBits;
  cacheValid_ = true;
  return cachedValue_;
}

// The base is still part of the result; GetModifiersValueWithSourceType leaves it out.
float CharacterStat::GetValueWithSourceType(StatModSourceType sourceType) const {
  ModifierList filtered;
  for (const auto& modifier : modifiers_) {
    if (modifier && modifier->SourceType == sourceType) filtered.push_back(modifier);
  }
  return CalculateValue(filtered);
}

void CharacterStat::AddModifier(std::shared_ptr<StatModifier> modifier) {
  if (!modifier) return;
  if (modifier->Duration == StatModDuration::Temporary) AddTemporary();
  modifiers_.push_back(std::move(modifier));
  ModifiersChanged();
}

// Matches by pointer, not by content, and removes just the first occurrence.
bool CharacterStat::RemoveModifier(const std::shared_ptr<StatModifier>& modifier) {
  if (!modifier) return false;
  auto it = std::find(modifiers_.begin(), modifiers_.end(), modifier);
  if (it == modifiers_.end()) return false;
  if ((*it)->Duration == StatModDuration::Temporary) RemoveTemporary();
  modifiers_.erase(it);
  ModifiersChanged();
  return true;
}

bool CharacterStat::RemoveAllModifiersFromSource(std::string_view sourceId) {
  const auto before = modifiers_.size();
  // The predicate also updates the tally, which works because erase_if tests each element exactly
  // once.
  std::erase_if(modifiers_, [&](const std::shared_ptr<StatModifier>& m) {
    if (!m || m->SourceID != sourceId) return false;
    if (m->Duration == StatModDuration::Temporary) RemoveTemporary();
    return true;
  });
  if (modifiers_.size() == before) return false;
  ModifiersChanged();
  return true;
}

void CharacterStat::AgeTemporaryModifiers(float deltaTime) {
  // Walks backwards so that erasing an entry does not shift the ones still to be visited.
  for (std::size_t i = modifiers_.size(); i-- > 0;) {
    auto& modifier = modifiers_[i];
    if (!modifier || modifier->Duration != StatModDuration::Temporary) continue;
    modifier->RemainingDuration -= deltaTime;
    if (modifier->RemainingDuration <= 0.0f) {
      modifiers_.erase(modifiers_.begin() + i);
      RemoveTemporary();
      ModifiersChanged();
    }
  }
}

CharacterStat::ModifierList CharacterStat::GetPermanentModifiers() const {
  ModifierList out;
  for (const auto& m : modifiers_)
    if (m && m->Duration == StatModDuration::Permanent) out.push_back(m);
  return out;
}

CharacterStat::ModifierList CharacterStat::GetTemporaryModifiers() const {
  ModifierList out;
  for (const auto& m : modifiers_)
    if (m && m->Duration == StatModDuration::Temporary) out.push_back(m);
  return out;
}

float CharacterStat::GetPermanentModifiersValue() const {
  float sum = 0.0f;
  for (const auto& m : modifiers_)
    if (m && m->Duration == StatModDuration::Permanent) sum += m->Value;
  return sum;
}

float CharacterStat::GetModifiersValueWithSourceType(StatModSourceType sourceType) const {
  float sum = 0.0f;
  for (const auto& m : modifiers_)
    if (m && m->SourceType == sourceType) sum += m->Value;
  return sum;
}

}  // namespace game
