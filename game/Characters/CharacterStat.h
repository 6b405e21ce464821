#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/Characters/StatModifier.h"
#include "game/Common/StatType.h"

namespace game {

// A base value plus an ordered list of modifiers. Every read returns the value computed from the
// base and the list as they stand; the last result is kept and reused until the list changes or
// the base is written (the base is a public field, so a read compares it with the one last used).
class CharacterStat {
 public:
  using ModifierList = std::vector<std::shared_ptr<StatModifier>>;

  CharacterStat(float baseValue, CharacterStatCalculationMode mode)
      : BaseValue(baseValue), calculationMode_(mode) {}
  // A stat of a CharacterStats block reports its temporary modifiers to the block's tally, which
  // points into the block: neither is copied or moved.
  CharacterStat(const CharacterStat&) = delete;
  CharacterStat& operator=(const CharacterStat&) = delete;

  float BaseValue;

  CharacterStatCalculationMode CalculationMode() const { return calculationMode_; }
  const ModifierList& StatModifiers() const { return modifiers_; }
  bool HasTemporaryModifiers() const { return temporaryCount_ > 0; }

  float GetValue() const {
    // Compared bit for bit so that a NaN base is recognised as unchanged too.
    const uint32_t baseBits = std::bit_cast<uint32_t>(BaseValue);
    if (cacheValid_ && baseBits == cachedBaseBits_) return cachedValue_;
    return Recalculate(baseBits);
  }
  float GetValueWithSourceType(StatModSourceType sourceType) const;

  void AddModifier(std::shared_ptr<StatModifier> modifier);
  bool RemoveModifier(const std::shared_ptr<StatModifier>& modifier);
  bool RemoveAllModifiersFromSource(std::string_view sourceId);
  // Ages the temporary modifiers and drops those that ran out.
  void UpdateTemporaryModifiers(float deltaTime) {
    if (temporaryCount_ != 0) AgeTemporaryModifiers(deltaTime);
  }

  ModifierList GetPermanentModifiers() const;
  ModifierList GetTemporaryModifiers() const;
  float GetPermanentModifiersValue() const;
  float GetModifiersValueWithSourceType(StatModSourceType sourceType) const;

  // The value of this stat's base under an arbitrary sequence of modifiers.
  float CalculateValue(const ModifierList& list) const;

 private:
  float Recalculate(uint32_t baseBits) const;
  void AgeTemporaryModifiers(float deltaTime);
  void ModifiersChanged() { cacheValid_ = false; }
  void AddTemporary() {
    ++temporaryCount_;
    if (blockTemporaryCount_) ++*blockTemporaryCount_;
  }
  void RemoveTemporary() {
    --temporaryCount_;
    if (blockTemporaryCount_) --*blockTemporaryCount_;
  }

  friend class CharacterStats;

  CharacterStatCalculationMode calculationMode_;
  ModifierList modifiers_;
  std::size_t temporaryCount_ = 0;
  // The owning block's count of temporary modifiers over all its stats (none when standalone).
  std::size_t* blockTemporaryCount_ = nullptr;
  mutable bool cacheValid_ = false;
  mutable uint32_t cachedBaseBits_ = 0;
  mutable float cachedValue_ = 0.0f;
};

}  // namespace game
