#pragma once

#include <cstdint>
#include <string>

namespace game {

// The saved state of one building. Level 0 means not built; a locked building refuses upgrades.
struct BuildingRuntimeData {
  std::string buildingId;
  int32_t currentLevel = 0;
  bool isUnlocked = true;
};

}  // namespace game
