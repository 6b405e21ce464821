#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/Characters/StatModifier.h"
#include "game/Characters/StatType.h"

namespace game {

// A base value plus an ordered list of modifiers; the value is recomputed on every read.
class CharacterStat {
 public:
  using ModifierList = std::vector<std::shared_ptr<StatModifier>>;

  CharacterStat(float baseValue, CharacterStatCalculationMode mode)
      : BaseValue(baseValue), calculationMode_(mode) {}

  float BaseValue;

  CharacterStatCalculationMode CalculationMode() const { return calculationMode_; }
  const ModifierList& StatModifiers() const { return modifiers_; }

  float GetValue() const;
  float GetValueWithSourceType(StatModSourceType sourceType) const;

  void AddModifier(std::shared_ptr<StatModifier> modifier);
  bool RemoveModifier(const std::shared_ptr<StatModifier>& modifier);
  bool RemoveAllModifiersFromSource(std::string_view sourceId);
  void UpdateTemporaryModifiers(float deltaTime);

  ModifierList GetPermanentModifiers() const;
  ModifierList GetTemporaryModifiers() const;
  float GetPermanentModifiersValue() const;
  float GetModifiersValueWithSourceType(StatModSourceType sourceType) const;

  // The value of this stat's base under an arbitrary sequence of modifiers.
  float CalculateValue(const ModifierList& list) const;

 private:
  CharacterStatCalculationMode calculationMode_;
  ModifierList modifiers_;
};

}  // namespace game
