#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/Items/ItemData.h"

namespace game {

// What the building model asks of a building's on-screen view, so that the model never includes
// the view itself. ApplyLevel shows the manager's level whatever it is given; RefreshView shows
// the manager's current state (or the empty state without one).
class BuildingViewBase : public eng::Component {
 public:
  virtual std::string BuildingId() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual ItemSubType CollectibleSubType() const = 0;
  virtual void ApplyLevel(int32_t level) = 0;
  virtual void RefreshView() = 0;
};

}  // namespace game
