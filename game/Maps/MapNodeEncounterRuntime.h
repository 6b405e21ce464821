#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Maps/MapEncounterEnemyRuntime.h"

namespace game {

// One enemy squad placed on a node for one run; owned by the map controller, shared with
// whoever reads it while they use it.
struct MapNodeEncounterRuntime {
  std::string encounterId;
  std::string nodeId;
  std::string squadId;
  std::string buttonText;
  bool cleared = false;
  std::vector<std::shared_ptr<MapEncounterEnemyRuntime>> enemies;
};

}  // namespace game
