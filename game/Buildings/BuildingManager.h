#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

namespace game {

// One building's state at run time.
struct BuildingRuntimeState {
  std::string buildingId;
  int32_t currentLevel = 0;
  bool isUnlocked = false;
};

// The scene's building service, as far as the roster and the item unlock gate read it.
class BuildingManager : public eng::Component, public eng::Singleton<BuildingManager> {
 public:
  void Awake() override;
  void OnDestroy() override;

  // The level of the state registered under that id (exact, case-sensitive); 0 when none,
  // which stands for a building not built.
  int32_t GetCurrentLevel(std::string_view buildingId) const;
  // The live list of states in registration order.
  const std::vector<BuildingRuntimeState>& GetRuntimeStatesSnapshot() const {
    return runtimeStates;
  }
  // Replaces the registered states (filled from the building definitions when the base loads).
  void SetRuntimeStates(std::vector<BuildingRuntimeState> states) {
    runtimeStates = std::move(states);
  }

  // Building id and new level, after a successful upgrade.
  eng::Event<const std::string&, int32_t> OnBuildingUpgraded;

 private:
  std::vector<BuildingRuntimeState> runtimeStates;
};

}  // namespace game
