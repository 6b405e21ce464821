#pragma once

#include "game/Characters/CharacterStat.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/DamageResult.h"
#include "game/Common/StatType.h"

namespace game {

class CharacterStatTemplateSO;

// The fifteen stats of one character plus its current health and mana.
class CharacterStats {
 public:
  explicit CharacterStats(const CharacterStatTemplateSO& source);
  // The stats point at this block's tally of temporary modifiers.
  CharacterStats(const CharacterStats&) = delete;
  CharacterStats& operator=(const CharacterStats&) = delete;

  CharacterStat MaxHealth;
  CharacterStat MaxMana;
  CharacterStat Attack;
  CharacterStat Intelligence;
  CharacterStat AttackSpeed;  // seconds between basic attacks
  CharacterStat AttackSpeedMultiplier;
  CharacterStat Speed;
  CharacterStat CriticalRate;
  CharacterStat CriticalDamage;
  CharacterStat LifeSteal;
  CharacterStat MagicResist;
  CharacterStat PhysicalResist;
  CharacterStat DodgeRate;
  CharacterStat AttackRange;
  CharacterStat MoveRange;

  float CurrentHealth = 0.0f;
  float CurrentMana = 0.0f;

  // The one damage formula. Draws at most two random values: dodge, then critical.
  DamageResult TakeDamage(const DamageInfo& info);
  void Heal(float amount);
  bool ConsumeMana(float amount);
  void RestoreMana(float amount);
  // Ages every temporary modifier, then clamps the current health and mana to their maxima.
  void UpdateTemporaryModifiers(float deltaTime);
  // Any of the fifteen stats holds a temporary modifier. Asked for every unit every frame.
  bool HasTemporaryModifiers() const { return temporaryModifierCount_ != 0; }
  // Lowers the current health and mana to the given maxima (read by the caller), no further.
  void ClampToMaxima(float maxHealth, float maxMana) {
    if (CurrentHealth > maxHealth) CurrentHealth = maxHealth;
    if (CurrentMana > maxMana) CurrentMana = maxMana;
  }

  // Null for a value outside the fifteen stat types.
  CharacterStat* GetStat(StatType type);
  const CharacterStat* GetStat(StatType type) const;

  void DisplayAllStats() const {}

  // Every stat in field order.
  template <class F>
  void ForEachStat(F&& f) {
    for (CharacterStat* stat :
         {&MaxHealth, &MaxMana, &Attack, &Intelligence, &AttackSpeed, &AttackSpeedMultiplier,
          &Speed, &CriticalRate, &CriticalDamage, &LifeSteal, &MagicResist, &PhysicalResist,
          &DodgeRate, &AttackRange, &MoveRange})
      f(*stat);
  }

 private:
  // Kept by the stats as their temporary modifiers come and go, so the every-frame question
  // reads one number instead of fifteen.
  std::size_t temporaryModifierCount_ = 0;
};

}  // namespace game
