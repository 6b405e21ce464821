/*
 * Builds an action button either from arguments or from authored JSON. Both ways set the same five
 * fields, so a new field has to be added to each.
 */
#include "game/Maps/MapNodeActionConfig.h"

#include <utility>

namespace game {

MapNodeActionConfig MapNodeActionConfig::Create(MapNodeActionType type, std::string text,
                                                std::string payloadValue, bool enabled,
                                                bool opened) {
  MapNodeActionConfig config;
  config.actionType = type;
  // The strings arrive by value and are moved on, sparing a second copy.
  config.buttonText = std::move(text);
  config.payload = std::move(payloadValue);
  config.enabledByDefault = enabled;
  config.openedOnce = opened;
  return config;
}

void ReadJson(const eng::Json& json, MapNodeActionConfig& config) {
  eng::JsonRead(json, "actionType", config.actionType);
  eng::JsonRead(json, "buttonText", config.buttonText);
  eng::JsonRead(json, "payload", config.payload);
  eng::JsonRead(json, "enabledByDefault", config.enabledByDefault);
  eng::JsonRead(json, "openedOnce", config.openedOnce);
}

}  // namespace game
