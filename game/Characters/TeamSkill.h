#pragma once

#include <cstdint>

namespace game {

enum class TeamSkillType : int32_t {
  Business = 0,
  Engineering = 1,
  Scouting = 2,
  Charisma = 3,
  Medicine = 4,
};

// Stored and saved with a character; no rule reads it during play.
struct TeamSkill {
  TeamSkillType Type = TeamSkillType::Business;
  float Value = 0.0f;

  bool operator==(const TeamSkill&) const = default;
};

}  // namespace game
