#pragma once

#include <string>

namespace game {

class MapFlow;

// What screens ask of the mode flow: enter a map, go back to the base, close a battle's result.
// The flow implements it; the root hands it to each screen.
class ModeFlow {
 public:
  virtual ~ModeFlow() = default;

  virtual void EnterMap(const std::string& mapId) = 0;
  virtual void EnterMapFromDesc(const std::string& mapId) = 0;
  virtual void ExitToMainMenu() = 0;
  virtual void ExitToMainMenuAfterBattleFailure() = 0;
  virtual void HandleBattleResultPanelClosed() = 0;
  // The map the flow runs, or null.
  virtual MapFlow* CurrentMapFlow() const = 0;
};

}  // namespace game
