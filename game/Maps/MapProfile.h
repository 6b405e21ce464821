#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDefinitionSO.h"

namespace game {

// One playable map id (a difficulty is just another id) bound to a definition, a rule and a
// background tint.
struct MapProfile {
  std::string mapId = "park";
  std::shared_ptr<const MapDefinitionSO> mapDefinition;
  // None: the controller's fallback rule.
  std::shared_ptr<const MapActionRuleSO> actionRule;
  eng::Color backgroundTint = eng::Color::White();

  const std::string& MapId() const { return mapId; }
  const std::shared_ptr<const MapDefinitionSO>& MapDefinition() const { return mapDefinition; }
  const std::shared_ptr<const MapActionRuleSO>& ActionRule() const { return actionRule; }
  eng::Color BackgroundTint() const { return backgroundTint; }
};

}  // namespace game
