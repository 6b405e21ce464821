#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TapHandler.h"

namespace game {

class BuildingView;

// The upgrade button of a building: a tap asks for the upgrade at once, with no confirmation,
// unless world input is blocked or the pointer is over the UI. Without an owner it takes the
// building view on its own object or its nearest parent when it wakes.
class BuildingUpgradeClickTarget : public eng::Component, public eng::TapHandler {
 public:
  eng::Ref<BuildingView> owner;

  void Awake() override;
  void OnTap() override;
};

}  // namespace game
