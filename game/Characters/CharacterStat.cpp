#include "game/Characters/CharacterStat.h"

#include <algorithm>

#include "engine/core/Mathf.h"

namespace game {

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
  if (calculationMode == CharacterStatCalculationMode::PercentOnBaseOnly) {
    const float x = (BaseValue + flat) + percent * BaseValue;
    return eng::Mathf::RoundHalfEven(x);
  }
  const float x = (BaseValue + flat) * (1.0f + percent);
  return static_cast<float>(eng::Mathf::RoundHalfEvenTo(static_cast<double>(x), 4));
}

float CharacterStat::GetValue() const { return CalculateValue(modifiers); }

float CharacterStat::GetValueWithSourceType(StatModSourceType sourceType) const {
  ModifierList filtered;
  for (const auto& modifier : modifiers) {
    if (modifier && modifier->SourceType == sourceType) filtered.push_back(modifier);
  }
  return CalculateValue(filtered);
}

void CharacterStat::AddModifier(std::shared_ptr<StatModifier> modifier) {
  if (!modifier) return;
  modifiers.push_back(std::move(modifier));
}

bool CharacterStat::RemoveModifier(const std::shared_ptr<StatModifier>& modifier) {
  if (!modifier) return false;
  auto it = std::find(modifiers.begin(), modifiers.end(), modifier);
  if (it == modifiers.end()) return false;
  modifiers.erase(it);
  return true;
}

bool CharacterStat::RemoveAllModifiersFromSource(std::string_view sourceId) {
  const auto before = modifiers.size();
  std::erase_if(modifiers, [&](const std::shared_ptr<StatModifier>& m) {
    return m && m->SourceID == sourceId;
  });
  return modifiers.size() != before;
}

void CharacterStat::UpdateTemporaryModifiers(float deltaTime) {
  for (std::size_t i = modifiers.size(); i-- > 0;) {
    auto& modifier = modifiers[i];
    if (!modifier || modifier->Duration != StatModDuration::Temporary) continue;
    modifier->RemainingDuration -= deltaTime;
    if (modifier->RemainingDuration <= 0.0f) modifiers.erase(modifiers.begin() + i);
  }
}

CharacterStat::ModifierList CharacterStat::GetPermanentModifiers() const {
  ModifierList out;
  for (const auto& m : modifiers)
    if (m && m->Duration == StatModDuration::Permanent) out.push_back(m);
  return out;
}

CharacterStat::ModifierList CharacterStat::GetTemporaryModifiers() const {
  ModifierList out;
  for (const auto& m : modifiers)
    if (m && m->Duration == StatModDuration::Temporary) out.push_back(m);
  return out;
}

float CharacterStat::GetPermanentModifiersValue() const {
  float sum = 0.0f;
  for (const auto& m : modifiers)
    if (m && m->Duration == StatModDuration::Permanent) sum += m->Value;
  return sum;
}

float CharacterStat::GetModifiersValueWithSourceType(StatModSourceType sourceType) const {
  float sum = 0.0f;
  for (const auto& m : modifiers)
    if (m && m->SourceType == sourceType) sum += m->Value;
  return sum;
}

}  // namespace game
