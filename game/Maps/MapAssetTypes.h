#pragma once

namespace game {

// Registers the map asset types (definitions, action rules, the controller's settings).
void RegisterMapAssetTypes();

}  // namespace game
