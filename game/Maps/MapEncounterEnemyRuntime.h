#pragma once

#include <cstdint>
#include <string>

#include "game/Common/CharacterClass.h"

namespace game {

// One enemy of an encounter, as placed for one run.
struct MapEncounterEnemyRuntime {
  std::string characterId;
  std::string characterName;
  EnemyRank rank = EnemyRank::Normal;
  int32_t level = 1;
};

}  // namespace game
