#pragma once

#include <cstdint>

namespace game {

// Template enumerations; stored as integers in authored data.
enum class CharacterClass : int32_t {
  None = 0,
  Doctor = 1,
  Engineer = 2,
  Sniper = 3,
  Scavenger = 4,
  Assault = 5,
  Heavy = 6,
};

enum class EnemyRank : int32_t { Normal = 0, Elite = 1, Boss = 2 };

// Flags; authored but not read by any rule.
enum class EnemyTag : int32_t {
  None = 0,
  Engineer = 1,
  Doctor = 2,
  Heavy = 4,
  Sniper = 8,
};

}  // namespace game
