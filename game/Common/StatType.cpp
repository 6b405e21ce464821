/*
 * Turns a stat into its name by indexing a table with its number, and tells which stats hold
 * fractions.
 */
#include "game/Common/StatType.h"

#include <iterator>

namespace game {

namespace {

constexpr const char* kStatNames[] = {
    "MaxHealth",      "MaxMana",      "Attack",         "Defense",     "AttackSpeedMultiplier",
    "AttackInterval", "CriticalRate", "CriticalDamage", "LifeSteal",   "MagicResist",
    "PhysicalResist", "DodgeRate",    "Intelligence",   "AttackRange", "MoveRange"};

// This checks the number of names, not their order: entry n must name the StatType whose value is
// n.
static_assert(std::size(kStatNames) == kStatTypeCount);

}  // namespace

std::string StatTypeName(StatType stat) {
  const int index = static_cast<int>(stat);
  if (IsValidStatType(stat)) return kStatNames[index];
  return std::to_string(index);
}

bool IsPercentLikeStat(StatType stat) {
  return stat == StatType::CriticalRate || stat == StatType::CriticalDamage ||
         stat == StatType::LifeSteal || stat == StatType::DodgeRate;
}

}  // namespace game
