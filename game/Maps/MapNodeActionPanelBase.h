#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/Maps/MapNodeActionConfig.h"

namespace game {

using MapNodeActionList = std::vector<std::shared_ptr<const MapNodeActionConfig>>;

// What the map controller and the mode controller need of the node action panel.
class MapNodeActionPanelBase : public eng::Component {
 public:
  using ActionHandler = std::function<void(const MapNodeActionConfig&)>;

  // Keeps the handler, rebuilds one button per action and shows the panel.
  virtual void Show(const MapNodeActionList& actions, ActionHandler onActionClicked) = 0;
  virtual void Hide() = 0;
  // Hides or shows the action buttons (the party button only with a handler).
  virtual void SetButtonsVisible(bool visible) = 0;
  // None clears the handler and hides the party button.
  virtual void SetTeamButtonHandler(std::function<void()> handler) = 0;
};

}  // namespace game
