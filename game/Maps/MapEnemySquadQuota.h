#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/io/Json.h"

namespace game {

// How many squads of one composition a map places per run.
struct MapEnemySquadQuota {
  // Id or name of an enemy squad composition.
  std::string squadId = "squad_normal";
  // Label of the encounter's known-enemy action.
  std::string buttonText = "Known Enemy";
  int32_t count = 1;

  const std::string& SquadId() const { return squadId; }
  const std::string& ButtonText() const { return buttonText; }
  int32_t Count() const { return std::max(0, count); }
};

void ReadJson(const eng::Json& json, MapEnemySquadQuota& quota);

}  // namespace game
