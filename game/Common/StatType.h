#pragma once

#include <cstdint>
#include <string>

namespace game {

// Values are stored as integers in authored data and saves; never renumber.
enum class StatType : int32_t {
  MaxHealth = 0,
  MaxMana = 1,
  Attack = 2,
  Defense = 3,  // selects the PhysicalResist field
  AttackSpeedMultiplier = 4,
  AttackInterval = 5,  // selects the AttackSpeed field (seconds between attacks)
  CriticalRate = 6,
  CriticalDamage = 7,
  LifeSteal = 8,
  MagicResist = 9,
  PhysicalResist = 10,
  DodgeRate = 11,
  Intelligence = 12,
  AttackRange = 13,
  MoveRange = 14,
};

inline constexpr int kStatTypeCount = 15;

inline bool IsValidStatType(StatType type) {
  const auto v = static_cast<int32_t>(type);
  return v >= 0 && v < kStatTypeCount;
}

// The enumeration name as reason texts and source ids spell it; an unknown value prints its number.
std::string StatTypeName(StatType stat);

// CriticalRate, CriticalDamage, LifeSteal and DodgeRate are fractions even as Flat bonuses.
bool IsPercentLikeStat(StatType stat);

enum class StatModType : int32_t { Flat = 0, Percent = 1 };

enum class StatModDuration : int32_t { Permanent = 0, Temporary = 1 };

enum class StatModSourceType : int32_t {
  Equipment = 0,
  Talent = 1,
  Buff = 2,
  Debuff = 3,
  Collection = 4,
};

enum class CharacterStatCalculationMode : int32_t { MultiplyAll = 0, PercentOnBaseOnly = 1 };

}  // namespace game
