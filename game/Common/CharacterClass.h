#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The class's Chinese name shown to the player; `fallback` for None and unknown values.
std::string CharacterClassDisplayName(CharacterClass classId, std::string_view fallback);
// The enumeration member's name ("Doctor"); the number as text for an unknown value.
std::string CharacterClassMemberName(CharacterClass classId);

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
